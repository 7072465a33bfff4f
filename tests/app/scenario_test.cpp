#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_app.h"
#include "app/scenario.h"
#include "app/scenario_runner.h"
#include "platform/core/log.h"

namespace {

// Runs a scenario text against the small splash game; returns the exit code
// and what it printed to stderr.
int run_scenario(const std::string& text, std::string& printed) {
    app::Scenario scenario;
    std::string error;
    if (!app::parse_scenario(text, "t.scn", scenario, error)) {
        printed = error;
        return 2;
    }
    app::Options o;
    o.headless = true;
    o.game = "splash";
    o.content_dir = std::string(SNOWPLOW_TEST_DIR) + "/content";
    o.data_dir = (std::filesystem::temp_directory_path() / "snowplow-scenario-test").string();
    std::filesystem::remove_all(o.data_dir);
    engine::Log::set_echo(false);
    app::GameApp game(o);
    if (!game.init(error)) {
        printed = error;
        return 2;
    }
    testing::internal::CaptureStderr();
    const int rc = app::ScenarioRunner(game, scenario).run();
    printed = testing::internal::GetCapturedStderr();
    return rc;
}

}  // namespace

TEST(Scenario, UnreadableLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"start\nfly away\n", "t.scn:2: unknown command 'fly'"},
        {"# fine\nexpect text \"open\n", "t.scn:2: a string is not closed with \""},
        {"start\nrun\n", "t.scn:2: 'run' takes 1 argument(s), got 0"},
    };
    for (const Case& c : cases) {
        app::Scenario s;
        std::string error;
        EXPECT_FALSE(app::parse_scenario(c.text, "t.scn", s, error));
        EXPECT_EQ(error, c.message);
    }
}

TEST(Scenario, ExitCodesAndMessages) {
    struct Case {
        const char* text;
        int rc;
        const char* printed;  // a substring of stderr
    };
    const Case cases[] = {
        {"start SplashLoading\nrun 2.1\nexpect scene MainMenu\n", 0, ""},
        {"start SplashLoading\nexpect scene MainMenu\n", 1, "t.scn:2: expected scene MainMenu, got scene SplashLoading"},
        {"start SplashLoading\nuntil scene Nowhere within 0.5\n", 1, "t.scn:2: expected scene Nowhere within 0.5s"},
        {"start\npref int a 1\n", 2, "t.scn:2: 'pref' belongs before 'start'"},
        {"run 1\n", 2, "t.scn:1: 'run' needs 'start' first"},
        {"start\nclick \"Nowhere\"\n", 2, "t.scn:2: no object 'Nowhere'"},
        {"start\nclick \"Splash\"\n", 2, "t.scn:2: 'Splash' is not a button or pointer target"},
        {"start\ncall \"Splash\" SplashScreen.Fly\n", 2, "SplashScreen has no method 'Fly'"},
        {"start\nset \"Managers\" GameobjectScript.enabled maybe\n", 2, "expected true or false"},
        {"start\nkey warpdrive\n", 2, "unknown key 'warpdrive'"},
        {"pref int \"unlockLevel\" 3\nstart\nexpect pref int \"unlockLevel\" 4\n", 1, "expected \"unlockLevel\" = 4, got 3"},
        {"start\nexpect timescale 1\nexpect field \"Managers\" GameobjectScript.enabled true\n", 0, ""},
        {"start\nexpect active \"Managers\" false\n", 1, "expected 'Managers' active false, got true"},
    };
    for (const Case& c : cases) {
        std::string printed;
        EXPECT_EQ(run_scenario(c.text, printed), c.rc) << c.text << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.text << "printed: " << printed;
    }
}

TEST(Scenario, SameScenarioAndSeedGiveTheSameTrace) {
    auto trace_of = [](const std::string& path) {
        app::Scenario s;
        std::string error;
        app::parse_scenario("seed 5\nstart\nrun 2.5\n", "t.scn", s, error);
        app::Options o;
        o.headless = true;
        o.game = "splash";
        o.content_dir = std::string(SNOWPLOW_TEST_DIR) + "/content";
        o.data_dir = (std::filesystem::temp_directory_path() / "snowplow-trace-test").string();
        o.trace = path;
        std::filesystem::remove_all(o.data_dir);
        {
            app::GameApp game(o);
            EXPECT_TRUE(game.init(error));
            app::ScenarioRunner(game, s).run();
        }
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto dir = std::filesystem::temp_directory_path();
    const std::string a = trace_of((dir / "trace-a.jsonl").string());
    const std::string b = trace_of((dir / "trace-b.jsonl").string());
    EXPECT_NE(a.find("\"event\":\"scene_load\",\"details\":\"MainMenu\""), std::string::npos) << a;
    EXPECT_EQ(a, b);
}
