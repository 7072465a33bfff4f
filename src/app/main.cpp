#include <cstdio>
#include <cstdlib>

#include "app/game_app.h"
#include "app/options.h"
#include "app/run_log.h"
#include "app/scenario.h"
#include "app/scenario_runner.h"
#include "app/temporary_folder.h"
#include "platform/core/log.h"

#if defined(__SANITIZE_ADDRESS__)
#define SNOWPLOW_FULL_TEARDOWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SNOWPLOW_FULL_TEARDOWN 1
#endif
#endif

namespace {

// Ends a run whose results are written and whose settings are saved and
// synced. The operating system takes the memory back at once; taking the
// world apart object by object first only costs time. Sanitizer builds still
// tear everything down, so the leak checker sees it all freed.
int end_run(app::GameApp& game, int rc, app::TemporaryFolder& scratch) {
    // The settings were saved by now; nothing writes there again.
    scratch.remove();
#ifndef SNOWPLOW_FULL_TEARDOWN
    if (!game.windowed()) {
        std::fflush(nullptr);
        std::_Exit(rc);
    }
#endif
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    // Terminal lines say whose they are, like the messages below.
    engine::Log::set_echo_prefix("snowplow: ");
    const app::ParseResult parsed = app::parse_options_with_scenario_header(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "snowplow: %s\n", parsed.error.c_str());
        return 2;
    }
    app::Options o = parsed.options;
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
    app::RunLog run_log;
    std::string log_error;
    if (!run_log.open(app::RunLog::default_folder(), app::RunLog::kKept, log_error)) engine::Log::debug(log_error);
    app::RunLog::install_crash_handler();

    if (o.check_content) return app::check_all_content(o);

    app::Scenario scenario;
    std::string error;
    if (!o.scenario.empty() && !app::load_scenario(o.scenario, scenario, error)) {
        std::fprintf(stderr, "snowplow: %s\n", error.c_str());
        return 2;
    }
    // A scenario plays on progress of its own unless told where: whatever it
    // sets never reaches the player's real progress.
    app::TemporaryFolder scratch;
    if (!o.scenario.empty() && o.data_dir.empty()) {
        if (!scratch.create("snowplow-scenario", error)) {
            std::fprintf(stderr, "snowplow: %s\n", error.c_str());
            return 2;
        }
        o.data_dir = scratch.path().string();
        engine::Log::debug("scenario: progress in " + o.data_dir + ", removed at exit");
    }
    app::GameApp game(o);
    if (!game.init(error)) {
        std::fprintf(stderr, "snowplow: %s\n", error.c_str());
        return 2;
    }
    const int rc = o.scenario.empty() ? game.run() : app::ScenarioRunner(game, scenario).run();
    return end_run(game, rc, scratch);
}
