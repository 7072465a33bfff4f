/*
 * Runs scenario texts against small headless games and checks the exit code and what is printed. A
 * text is parsed into an app::Scenario, a GameApp is set up with a data folder of its own, and a
 * ScenarioRunner plays the lines; run_scenario does this and expect_outcomes repeats it over a
 * table. Code 0 means that the scenario passed, 1 that an expectation failed, and 2 that a line
 * could not be read or carried out. The games come from the test content, apart from one that
 * BoardGame writes to disk. Log echo settings belong to the whole process, so tests that care set
 * them first.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/game_app.h"
#include "app/scenario.h"
#include "app/scenario_runner.h"
#include "platform/core/log.h"

namespace {

// Headless options for a test game, with a fresh data folder named after `tag`.
app::Options test_options(const char* game_name, const char* tag, const std::string& content_dir = {}) {
    app::Options o;
    o.headless = true;
    o.game = game_name;
    // An empty content_dir means the test content in the source tree; BoardGame passes its own
    // folder instead.
    o.content_dir = content_dir.empty() ? std::string(SNOWPLOW_TEST_DIR) + "/content" : content_dir;
    o.data_dir = (std::filesystem::temp_directory_path() / (std::string(tag) + std::to_string(::getpid()))).string();
    // Prefs or other data left by an earlier run would change what a scenario sees. The folder's
    // name depends only on the tag and the process, so runs that share a tag each start by
    // clearing it.
    std::filesystem::remove_all(o.data_dir);
    return o;
}

// Runs a scenario text against a small test game; returns the exit code and
// what it printed to stderr.
int run_scenario(const std::string& text, std::string& printed, const char* game_name = "splash",
                 const std::string& content_dir = {}) {
    app::Scenario scenario;
    std::string error;
    // A text that does not parse gives 2, and its message takes the place of stderr, so a table
    // can treat a bad line alike whether the parser or the runner refuses it.
    if (!app::parse_scenario(text, "t.scn", scenario, error)) {
        printed = error;
        return 2;
    }
    const app::Options o = test_options(game_name, "snowplow-scenario-test-", content_dir);
    engine::Log::set_echo(false);
    app::GameApp game(o);
    if (!game.init(error)) {
        printed = error;
        return 2;
    }
    // Capture begins after init, so what the game prints while starting up is not mistaken for the
    // scenario's output. Each capture has to be ended by GetCapturedStderr before another can
    // begin, so nothing may return between the two.
    testing::internal::CaptureStderr();
    const int rc = app::ScenarioRunner(game, scenario).run();
    printed = testing::internal::GetCapturedStderr();
    return rc;
}

// One scenario run and what it should end with.
struct Outcome {
    // Borrowed, not copied: a text put together at run time must live in a named string until
    // expect_outcomes returns.
    const char* text;
    int rc;
    // An empty string is found in any output, so rows with "" check only the exit code.
    const char* printed;  // a substring of stderr
};

// Runs each case; `line_after_start` cases are single lines run right after 'start'.
void expect_outcomes(const std::vector<Outcome>& cases, const char* game_name, bool line_after_start) {
    for (const Outcome& c : cases) {
        const std::string text = line_after_start ? std::string("start\n") + c.text + "\n" : std::string(c.text);
        std::string printed;
        EXPECT_EQ(run_scenario(text, printed, game_name), c.rc) << c.text << printed;
        EXPECT_NE(printed.find(c.printed), std::string::npos) << c.text << "\nprinted: " << printed;
    }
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
    // Rows ending in 1 ran but found the game in another state; rows ending in 2 hold a line that
    // cannot be carried out, such as a pref after start, an unknown key or a click on something
    // that takes none. In the first row run 2.1 gives 126 frames at 60 a second, enough for the
    // splash scene to hand over to MainMenu.
    expect_outcomes({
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
        // A target that is not there yet is waited for, whatever its form.
        {"start\nuntil field \"@exitbutton\" exitbutton.enabled true within 3\n", 0, ""},
    }, "splash", false);
}

// Every line must run: once the game quits only expectations may follow, and
// the scenario must say it expects the quit.
TEST(Scenario, AQuitBeforeTheEndFailsUnlessExpected) {
    const std::string quit = "start\nuntil field \"@exitbutton\" exitbutton.enabled true within 3\n"
                             "call \"@exitbutton\" exitbutton.Exit\n";
    const std::string l4 = quit + "expect quit\nexpect count quit 1\n";
    const std::string l5 = quit + "run 1\nexpect scene NoSuchScene\n";
    const std::string l6 = quit + "expect scene NoSuchScene\n";
    const std::string l7 = quit + "expect timescale 1\n";
    expect_outcomes({
        {l4.c_str(), 0, ""},
        {l5.c_str(), 1, "t.scn:4: not run: the game quit at line 3"},
        {l6.c_str(), 1, "t.scn:4: expected scene NoSuchScene"},
        {l7.c_str(), 1, "t.scn:3: the game quit here, which the scenario does not expect"},
        {"start\nexpect quit\n", 1, "t.scn:2: expected the game to have quit, got it is still running"},
    }, "splash", false);
}

// The fixture: three enabled LookAtTarget components (Arrow A's, then two on
// Arrow B), disabled ones on Arrow Off (no target) and Goal/Flag, and Goal
// carrying a GameobjectScript.
TEST(Scenario, TargetsByPathClassAndReference) {
    // Each text gets a fresh game, so what one switches off does not reach the next. @Class is the
    // first enabled component of that class, #N the N-th counted from 1, and > follows a reference
    // field to the object it points at. "Arrow B>LookAtTarget.Target>LookAtTarget.Target" goes
    // from Arrow B to Goal/Flag and on through Flag's own Target, although that component is
    // disabled. In the last text, disabling Arrow A's component leaves two, and @LookAtTarget now
    // means the first on Arrow B.
    const char* cases[] = {
        "expect active \"@LookAtTarget>LookAtTarget.Target\" true\n"
        "expect field \"@LookAtTarget#2\" LookAtTarget.Target \"Goal/Flag\"\n"
        // The N-th component itself, not the first of its class on that object.
        "expect field \"@LookAtTarget#3\" LookAtTarget.xOffset 1\n"
        "expect active \"@LookAtTarget#2>LookAtTarget.Target\" true\n"
        "expect field \"Arrow B>LookAtTarget.Target>LookAtTarget.Target\" LookAtTarget.xOffset 3.5\n"
        "expect count component LookAtTarget 3\n"
        "expect count component CarMain 0\n"
        "expect active \"Gone\" false\n",

        "call \"@GameobjectScript\" GameobjectScript.SetFalse\n"
        "expect active \"Arrow A>LookAtTarget.Target\" false\n"
        // Enabled on an inactive object still counts.
        "expect active \"@GameobjectScript\" false\n"
        "send \"@GameobjectScript\" SetTrue\n"
        "expect active \"Goal/Flag\" true\n",

        "set \"@LookAtTarget\" LookAtTarget.enabled false\n"
        "expect count component LookAtTarget 2\n"
        "until count component LookAtTarget 2\n"
        "expect field \"@LookAtTarget\" LookAtTarget.Target \"Goal/Flag\"\n",
    };
    for (const char* text : cases) {
        std::string printed;
        EXPECT_EQ(run_scenario(std::string("start\n") + text, printed, "targets"), 0) << text << printed;
    }
}

TEST(Scenario, UnresolvedTargetsSayWhichPartFailed) {
    // A target that cannot be resolved usually ends the run with 2, as the line itself is at
    // fault. Two kinds of row end with 1 instead. active can answer for an object that does not
    // exist, so "Gone" is merely not active. And until keeps trying a target that is not there
    // yet, so the null reference of Arrow Off, which stops expect at once, only makes until run
    // out of time.
    expect_outcomes({
        {"click \"@LookAtTarget#4\"", 2, "t.scn:2: LookAtTarget#4: only 3 found"},
        {"expect active \"@CarMain\" true", 2, "t.scn:2: no enabled component CarMain (0 found)"},
        {"drive \"@CarMain\"", 2, "no enabled component CarMain (0 found)"},
        {"call \"@Timerscript\" Timerscript.Start", 2, "no enabled component Timerscript (0 found)"},
        {"expect field \"@LookAtTarget#0\" LookAtTarget.xOffset 1", 2,
         "expected @Class or @Class#N with N from 1, got '@LookAtTarget#0'"},
        {"expect text \"Goal/Pole\" \"x\"", 2, "no object 'Goal/Pole': 'Goal' has no child 'Pole'"},
        {"send \"Nowhere/Pole\" SetTrue", 2, "t.scn:2: no object 'Nowhere/Pole'\n"},
        {"expect active \"Gone\" true", 1, "expected 'Gone' active true, got no object 'Gone'"},
        {"expect field \"Goal\" CarMain.enabled true", 2,
         "object 'Goal' has no component CarMain (it has GameobjectScript)"},
        {"expect field \"Arrow A\" LookAtTarget 1", 2, "expected Class.member, got 'LookAtTarget'"},
        {"set \"Arrow A\" LookAtTarget.Nope 1", 2, "'Arrow A': LookAtTarget has no field 'Nope'"},
        {"expect field \"@LookAtTarget\" LookAtTarget.Nope 1", 2, "LookAtTarget on 'Arrow A' has no field 'Nope'"},
        {"expect active \"Arrow A>LookAtTarget.Nope\" true", 2, "LookAtTarget on 'Arrow A' has no field 'Nope'"},
        {"expect playing \"Arrow A>LookAtTarget.xOffset\" true", 2,
         "LookAtTarget.xOffset on 'Arrow A' is not a reference"},
        {"expect active \"Arrow Off>LookAtTarget.Target\" false", 2,
         "'Arrow Off>LookAtTarget.Target' points to nothing (LookAtTarget.Target on 'Arrow Off' is null)"},
        {"until active \"Arrow Off>LookAtTarget.Target\" true within 0.1", 1,
         "expected 'Arrow Off>LookAtTarget.Target' active true within 0.1s, got 'Arrow Off>LookAtTarget.Target' "
         "points to nothing"},
        {"until count component LookAtTarget 4 within 0.1", 1,
         "expected 4 enabled LookAtTarget component(s) within 0.1s, got 3"},
        {"expect count component Lookattarget 0", 2, "no component class 'Lookattarget'"},
    }, "targets", true);
}

TEST(Scenario, SameScenarioAndSeedGiveTheSameTrace) {
    auto trace_of = [](const std::string& path) {
        app::Scenario s;
        std::string error;
        // 2.5 seconds are 150 frames at 60 a second, long enough to take in the change of scene,
        // so the traces compared hold more than the start.
        app::parse_scenario("seed 5\nstart\nrun 2.5\n", "t.scn", s, error);
        app::Options o = test_options("splash", "snowplow-trace-test-");
        // Both runs use the same tag, and so the same folder, which is emptied each time: the
        // second run cannot see anything the first one saved.
        o.trace = path;
        {
            // The game lives in a block of its own so that it is destroyed, and its trace
            // finished, before the file is read.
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
    // Two empty traces would be equal too, so one is first shown to hold the scene change.
    EXPECT_NE(a.find("\"event\":\"scene_load\",\"details\":\"MainMenu\""), std::string::npos) << a;
    EXPECT_EQ(a, b);
}

TEST(Scenario, ExpectLogSeesDebugLinesWithOrWithoutVerbose) {
    // The echo level is all --verbose changes.
    for (const engine::LogLevel echo : {engine::LogLevel::warning, engine::LogLevel::debug}) {
        SCOPED_TRACE(engine::log_level_name(echo));
        app::Scenario s;
        std::string error;
        ASSERT_TRUE(app::parse_scenario("start\nexpect log \"debug: probe line for the scenario\"\n", "t.scn", s, error));
        app::Options o = test_options("splash", "snowplow-log-test-");
        o.trace = (std::filesystem::temp_directory_path() / ("log-test-" + std::to_string(::getpid()) + ".jsonl")).string();
        // Echo is off in both rounds, so only the level differs between them.
        engine::Log::set_echo(false);
        engine::Log::set_echo_level(echo);
        // Starts as a value that is not the expected 0, so the check below passes only if the
        // runner returned it.
        int rc = -1;
        {
            app::GameApp game(o);
            ASSERT_TRUE(game.init(error)) << error;
            // Logged after init but before the runner exists, so the expectation has to find a
            // line that is older than the scenario's own start.
            engine::Log::debug("probe line for the scenario");
            rc = app::ScenarioRunner(game, s).run();
        }
        // The level outlives this test, so it goes back to warning for the tests that follow.
        engine::Log::set_echo_level(engine::LogLevel::warning);
        EXPECT_EQ(rc, 0);
        // The trace stays as it was: debug lines are not its events.
        std::ifstream in(o.trace);
        const std::string trace(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(trace.find("probe line"), std::string::npos);
        std::filesystem::remove(o.trace);
    }
}

namespace {

// A one-scene game for the condition table: a text, a sound that plays and
// a silent one that does not, an arrow 3.5 m off its inactive goal, and a scheduler
// without a video app id, which logs one warning.
class BoardGame {
public:
    // Writes the whole game to disk, so the object must outlive the runs that load it; the
    // destructor removes the folder. The process id keeps parallel test runs apart.
    BoardGame() : dir_(std::filesystem::temp_directory_path() / ("snowplow-board-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_ / "board/scenes");
        // Board comes first in the list, and a plain start opens it. Other is there so that a real
        // scene that is not open can be asked for.
        std::ofstream(dir_ / "board/build.json") << R"({"scenes": ["Board", "Other"]})";
        std::ofstream(dir_ / "board/scenes/Other.json") << R"({"objects": []})";
        // The values are picked to give each condition something to be right and wrong about. Horn
        // loops, so it does not come to an end on its own, while Siren does not play on awake and
        // has volume 0, which also lets a field be compared near zero.
        std::ofstream(dir_ / "board/scenes/Board.json") << R"({"objects": [
          {"name": "Label", "components": [{"class": "UiText", "text": "Ready"}]},
          {"name": "Horn", "components": [{"class": "AudioSource", "clip": "horn", "loop": true}]},
          {"name": "Siren", "components": [{"class": "AudioSource", "clip": "siren", "volume": 0, "play_on_awake": false}]},
          {"name": "Arrow", "components": [{"class": "LookAtTarget", "Target": "Goal", "xOffset": 3.5}]},
          {"name": "Goal", "active": false},
          {"name": "Adverts", "components": [{"class": "PluginManager"}]}]})";
    }
    ~BoardGame() { std::filesystem::remove_all(dir_); }
    // The folder above board, because the game's name is given apart from the content folder and
    // picks the folder inside it.
    std::string content() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

}  // namespace

// Each condition once where it holds and where it does not, as `expect` reads
// it after the set-up below: a condition that passes when it should fail lets
// a broken game through.
TEST(Scenario, EachConditionHoldsOnlyWhenItShould) {
    struct Case {
        const char* condition;
        bool holds;
    };
    // Past 1 the tolerance grows with the value: for 3.5 it is 3.5 x 0.0001 = 0.00035, so 3.5003
    // passes and 3.5004, off by 0.0004, does not. Near 0 it is 0.0001 itself, so 0.00009 passes
    // for a volume of 0 and 0.0002 fails. timescale is stricter and refuses 1.00001. The rows on
    // missing keys use 0 and "" because those are the values a careless lookup would fall back on.
    const Case cases[] = {
        {"active \"Arrow\" true", true},
        {"active \"Arrow\" false", false},
        {"active \"Goal\" false", true},
        {"active \"Goal\" true", false},
        {"scene Board", true},
        {"scene Other", false},
        {"text \"Label\" \"Ready\"", true},
        {"text \"Label\" \"ready\"", false},
        {"text \"Label\" \"Ready \"", false},
        // Numbers within 1e-4 of the value (relative past 1), text exactly.
        {"field \"Arrow\" LookAtTarget.xOffset 3.5", true},
        {"field \"Arrow\" LookAtTarget.xOffset 3.5003", true},
        {"field \"Arrow\" LookAtTarget.xOffset 3.5004", false},
        {"field \"Arrow\" LookAtTarget.xOffset 3.4996", false},
        {"field \"Arrow\" LookAtTarget.xOffset \"3.5 0\"", false},
        {"field \"Arrow\" LookAtTarget.xOffset 3.5x", false},
        {"field \"Siren\" AudioSource.volume 0.00009", true},
        {"field \"Siren\" AudioSource.volume 0.0002", false},
        {"field \"Arrow\" LookAtTarget.Target \"Goal\"", true},
        {"field \"Arrow\" LookAtTarget.Target \"Label\"", false},
        {"field \"Arrow\" LookAtTarget.enabled true", true},
        {"field \"Arrow\" LookAtTarget.enabled false", false},
        // A missing key is not 0 or "", and a key of the other type is not either.
        {"pref int \"k\" 3", true},
        {"pref int \"k\" 4", false},
        {"pref int \"nokey\" 0", false},
        {"pref int \"s\" 0", false},
        {"pref string \"s\" \"v\"", true},
        {"pref string \"s\" \"w\"", false},
        {"pref string \"nokey\" \"\"", false},
        {"pref string \"k\" \"\"", false},
        {"pref absent \"nokey\"", true},
        {"pref absent \"k\"", false},
        {"timescale 1", true},
        {"timescale 1.00001", false},
        {"timescale 0", false},
        {"log \"video_appid needs two entries\"", true},
        {"log \"video_appid needs three entries\"", false},
        {"count scene_load 1", true},
        {"count scene_load 0", false},
        {"count scene_load 2", false},
        {"count component LookAtTarget 1", true},
        {"count component LookAtTarget 0", false},
        {"count component AudioSource 2", true},
        {"playing \"Horn\" true", true},
        {"playing \"Horn\" false", false},
        {"playing \"Siren\" false", true},
        {"playing \"Siren\" true", false},
        {"quit", false},
        {"count quit 0", true},
    };
    const BoardGame game;
    const std::string setup = "pref int \"k\" 3\npref string \"s\" \"v\"\nstart\n";
    std::string all_that_hold = setup;
    for (const Case& c : cases) {
        // Conditions that hold are gathered into one scenario and run once at the end. Those that
        // do not hold need a run each: in a shared run the first failure would give the exit code
        // 1 and hide another that wrongly passed.
        if (c.holds) {
            all_that_hold += std::string("expect ") + c.condition + "\n";
            continue;
        }
        std::string printed;
        // The code must be 1 and not 2, so a condition that is misspelt or cannot be read does not
        // count as one that failed properly.
        EXPECT_EQ(run_scenario(setup + "expect " + c.condition + "\n", printed, "board", game.content()), 1)
            << c.condition << "\n" << printed;
        EXPECT_NE(printed.find("t.scn:4: expected "), std::string::npos) << c.condition << "\n" << printed;
    }
    std::string printed;
    EXPECT_EQ(run_scenario(all_that_hold, printed, "board", game.content()), 0) << printed;
}

// `until C within S` looks at the game after each of the S x fps frames it may
// run, the last one included. SplashLoading opens MainMenu on frame 121.
TEST(Scenario, UntilLooksUpToItsLastFrame) {
    // At 60 frames a second 2.0167 seconds make 121 frames, just enough to reach MainMenu, while 2
    // seconds make 120 and stop one short. within 0 runs no frame but still looks at the game
    // once, so a condition that already holds passes.
    expect_outcomes({
        {"start SplashLoading\nframes 120\nexpect scene SplashLoading\nframes 1\nexpect scene MainMenu\n", 0, ""},
        {"start SplashLoading\nuntil scene MainMenu within 2.0167\nexpect scene MainMenu\n", 0, ""},
        {"start SplashLoading\nuntil scene MainMenu within 2\n", 1, "t.scn:2: expected scene MainMenu within 2s"},
        {"start SplashLoading\nuntil scene SplashLoading within 0\n", 0, ""},
    }, "splash", false);
}

// A condition is picked by its name, and "count component" by its second word
// and its count of arguments too; otherwise the line says which form it missed.
TEST(Scenario, MalformedConditionsSayWhatTheyTake) {
    // All of these end with 2, never 1: a malformed condition must not look like one that was
    // tested and failed. With one argument too many, "count component" no longer matches its own
    // form and is judged as plain count, which takes 2. pref takes 3 with int or string but 2 with
    // absent, which has no value to compare. In "until within 1" the condition is missing, so
    // within itself is read as its name.
    expect_outcomes({
        {"expect dance", 2, "t.scn:2: unknown condition 'dance'"},
        {"expect active \"Arrow A\"", 2, "t.scn:2: condition 'active' takes 2 argument(s)"},
        {"until scene", 2, "t.scn:2: condition 'scene' takes 1 argument(s)"},
        {"expect quit now", 2, "t.scn:2: condition 'quit' takes 0 argument(s)"},
        {"expect count component LookAtTarget 3 4", 2, "t.scn:2: condition 'count' takes 2 argument(s)"},
        {"expect count scene_load many", 2, "t.scn:2: expected a whole number"},
        {"expect pref", 2, "t.scn:2: expected pref int|string|absent KEY [VALUE]"},
        {"expect pref int \"k\"", 2, "t.scn:2: condition 'pref' takes 3 argument(s)"},
        {"expect pref absent \"k\" 1", 2, "t.scn:2: condition 'pref' takes 2 argument(s)"},
        {"expect pref float \"k\" 1", 2, "t.scn:2: expected pref int|string|absent\n"},
        {"until within 1", 2, "t.scn:2: unknown condition 'within'"},
    }, "targets", true);
}
