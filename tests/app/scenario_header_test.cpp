/*
 * Checks the header comments at the top of a scenario file, which stand for command line flags.
 * The fixture builds a small project tree in a temporary folder, and the tests write scenario
 * files into it. They read the headers either alone, through scenario_header_flags, or together
 * with a command line, through parse_options_with_scenario_header, where the command line has the
 * last word.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/scenario.h"

namespace fs = std::filesystem;

namespace {

// root/tests/content/ and root/tests/scenarios/, like the project's own tests.
class ScenarioHeader : public testing::Test {
protected:
    // tests/content must exist for a content header to find it, and the empty steps folder serves
    // the test that passes a folder as the scenario.
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("snowplow-header-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "tests/content");
        fs::create_directories(root_ / "tests/scenarios/steps");
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = root_ / "tests/scenarios" / name;
        std::ofstream(p) << text;
        return p.string();
    }
    fs::path root_;
};

}  // namespace

TEST_F(ScenarioHeader, TheFirstFiveLinesPickGameContentAndFlags) {
    const std::string content = (root_ / "tests/content").string();
    struct Case {
        const char* text;
        std::vector<std::string> flags;
    };
    // The file lies in tests/scenarios, so "content" is found one folder up and becomes a full
    // path, while /opt/games is absolute and stays. Spaces around the header's name are optional,
    // and quotes in args are dropped. "The game:" is no header because the line does not begin
    // with the name.
    const Case cases[] = {
        {"start\n", {}},
        {"# game: drive\n# content: content\nstart\n", {"--game", "drive", "--content", content}},
        {"#game:drive\n", {"--game", "drive"}},
        {"# content: /opt/games\n", {"--content", "/opt/games"}},
        {"# args: --ads off --platform \"android\"\n", {"--ads", "off", "--platform", "android"}},
        // A folder nowhere above stays as written, for the game to name.
        {"# content: nowhere\n", {"--content", "nowhere"}},
        // Past the fifth line a header is an ordinary comment.
        {"#\n#\n#\n#\n#\n# game: drive\n", {}},
        {"# The game: the plow\n", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> flags;
        std::string error;
        EXPECT_TRUE(app::scenario_header_flags(write("x.scn", c.text), flags, error)) << c.text;
        EXPECT_EQ(flags, c.flags) << c.text;
    }
}

TEST_F(ScenarioHeader, TheCommandLineWinsOverTheHeader) {
    const std::string file = write("x.scn", "# game: drive\n# args: --ads off --seed 4\nstart\n");
    auto parse = [](std::vector<const char*> args) {
        args.insert(args.begin(), "snowplow");
        return app::parse_options_with_scenario_header(static_cast<int>(args.size()), args.data());
    };
    // Only --ads is given in both places, so it alone changes to fail; the header's seed of 4
    // stays.
    auto r = parse({"--scenario", file.c_str(), "--ads", "fail"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.game, "drive");
    EXPECT_EQ(r.options.ads, "fail");
    EXPECT_EQ(r.options.seed, 4u);
    EXPECT_TRUE(r.options.headless);
    // The header loses even to a flag in the = form that stands before --scenario.
    EXPECT_EQ(parse({"--game=parking", "--scenario", file.c_str()}).options.game, "parking");

    const std::string bad = write("bad.scn", "# args: --fps 0\nstart\n");
    // The flag's usual message is kept, with the file and the word header in front, so the reader
    // knows that the value did not come from the command line.
    EXPECT_EQ(parse({"--scenario", bad.c_str()}).error,
              bad + ": header: bad value '0' for --fps: expected frames per second from 1 to 1000");
}

TEST_F(ScenarioHeader, AFolderOfStepsOrAMissingFileIsNamed) {
    std::vector<std::string> flags;
    std::string error;
    const std::string folder = (root_ / "tests/scenarios/steps/").string();
    EXPECT_FALSE(app::scenario_header_flags(folder, flags, error));
    // The folder is named just as it was given, with its slash at the end.
    EXPECT_EQ(error, folder +
                         " is a folder of scenario steps: run each step with --scenario STEP.scn and one --data-dir "
                         "they share, or all of them with ctest -R scenario.steps");
    const std::string missing = (root_ / "none.scn").string();
    EXPECT_FALSE(app::scenario_header_flags(missing, flags, error));
    EXPECT_EQ(error, missing + ": cannot read the scenario");
}
