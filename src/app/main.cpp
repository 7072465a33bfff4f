/*
 * Turns the command line into one run of the game and its exit code, with 2 for a run that could
 * not be set up. The run log and crash handler are in place before content is checked or a game is
 * built. A scenario is parsed before GameApp exists and then drives it in place of GameApp::run.
 */
#include <cstdio>

#include "app/game_app.h"
#include "app/options.h"
#include "app/run_log.h"
#include "app/scenario.h"
#include "app/scenario_runner.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::parse_options(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "snowplow: %s\n", parsed.error.c_str());
        return 2;
    }
    const app::Options& o = parsed.options;
    if (o.help) {
        std::fputs(app::usage_text(), stdout);
        std::fputs(app::scenario_help_text(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("snowplow %s\n", SNOWPLOW_VERSION);
        return 0;
    }
    if (o.verbose) engine::Log::set_echo_level(engine::LogLevel::debug);
    if (o.quiet) engine::Log::set_echo_level(engine::LogLevel::error);
    // Declared before the game, so it is destroyed after it, and lines logged while the game is
    // torn down still reach the file.
    app::RunLog run_log;
    std::string log_error;
    if (!run_log.open(app::RunLog::default_folder(), 10, log_error)) engine::Log::debug(log_error);
    app::RunLog::install_crash_handler();

    if (o.check_content) return app::check_all_content(o);

    app::Scenario scenario;
    std::string error;
    if (!o.scenario.empty() && !app::load_scenario(o.scenario, scenario, error)) {
        std::fprintf(stderr, "snowplow: %s\n", error.c_str());
        return 2;
    }
    app::GameApp game(o);
    if (!game.init(error)) {
        std::fprintf(stderr, "snowplow: %s\n", error.c_str());
        return 2;
    }
    if (!o.scenario.empty()) return app::ScenarioRunner(game, scenario).run();
    return game.run();
}
