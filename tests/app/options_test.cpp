/*
 * Checks how a command line is read: rows of arguments go through the parse helper into
 * app::parse_options, and the tests look at the options or the error text that comes back. Most
 * tests are tables of rows. Good and bad command lines sit in separate tables, because a good row
 * must leave the error empty while a bad row is judged by its whole message. The rows share no
 * state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/options.h"

using app::parse_options;

namespace {
// Puts the program name in front, since parse_options takes a count and an array as main does,
// where the first entry is no option. The vector comes by value, so the insert changes a copy and
// the tables of cases stay as written: {"--fps", "0"} arrives as three arguments.
app::ParseResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "snowplow");
    return parse_options(static_cast<int>(args.size()), args.data());
}
}  // namespace

TEST(Options, GoodCommandLines) {
    auto r = parse({"--game", "snow", "--scene", "Level01", "--fps", "30", "--seconds", "10", "--seed", "7",
                    "--data-dir", "/tmp/x", "--stats", "--window", "800x480", "--platform", "android"});
    // ASSERT rather than EXPECT, because seconds is dereferenced below and may hold nothing if the
    // command line was refused.
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.scene, "Level01");
    EXPECT_EQ(r.options.fps, 30);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 10);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.window_width, 800);
    EXPECT_EQ(r.options.window_height, 480);
    EXPECT_TRUE(parse({"--scenario", "x.scn"}).options.headless);  // scenarios always run headless
    EXPECT_EQ(parse({}).options.ads, "on");
    EXPECT_EQ(parse({"--ads", "fail"}).options.ads, "fail");
}

TEST(Options, BadCommandLinesGetOneClearLine) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    // Numbers are tried just outside their range: 0 for --fps, whose least is 1, and -1 and 1001
    // for --fps-cap, where 0 is allowed. The last row has no bad value, only two flags that
    // exclude each other.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus' (see --help)"},
        {{"--fps"}, "--fps needs a value"},
        {{"--fps", "0"}, "bad value '0' for --fps: expected frames per second from 1 to 1000"},
        {{"--frames", "-3"}, "bad value '-3' for --frames: expected a number of frames, 0 or more"},
        {{"--seconds", "ten"}, "bad value 'ten' for --seconds: expected seconds, 0 or more"},
        {{"--window", "big"}, "bad value 'big' for --window: expected WIDTHxHEIGHT such as 1280x720"},
        {{"--game", "../etc"}, "bad value '../etc' for --game: expected a game name such as snow"},
        {{"--platform", "amiga"}, "bad value 'amiga' for --platform: expected android, ios or other"},
        {{"--ads", "maybe"}, "bad value 'maybe' for --ads: expected on, off or fail"},
        {{"--fps-cap", "-1"}, "bad value '-1' for --fps-cap: expected frames per second from 0 (uncapped) to 1000"},
        {{"--fps-cap", "1001"}, "bad value '1001' for --fps-cap: expected frames per second from 0 (uncapped) to 1000"},
        {{"--verbose", "--quiet"}, "--verbose and --quiet do not go together"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.message);
}

// Each valued flag reads the same as "--flag value" and "--flag=value"; an
// empty value after '=' is a value too, so --scene= names no scene.
TEST(Options, EveryFormOfAFlagReadsTheSame) {
    struct Case {
        std::vector<const char*> args;
        std::function<bool(const app::Options&)> holds;
        const char* what;
    };
    // --autoplay has an optional value: it takes a novice that follows but leaves --headless to be
    // read as a flag of its own. --scene must have a value, so it takes the next argument even
    // when that is --headless, and headless stays off.
    const Case cases[] = {
        {{"--game=drive"}, [](const app::Options& o) { return o.game == "drive"; }, "--game="},
        {{"--scene=Level07"}, [](const app::Options& o) { return o.scene == "Level07"; }, "--scene="},
        {{"--fps=30"}, [](const app::Options& o) { return o.fps == 30; }, "--fps="},
        {{"--fps-cap=0"}, [](const app::Options& o) { return o.fps_cap == 0; }, "--fps-cap= uncapped"},
        {{"--fps-cap", "60"}, [](const app::Options& o) { return o.fps_cap == 60 && o.fps == 60; }, "--fps-cap apart from --fps"},
        {{}, [](const app::Options& o) { return o.fps_cap == 144; }, "the cap stays 144 by default"},
        {{"--frames=12"}, [](const app::Options& o) { return o.frames == 12; }, "--frames="},
        {{"--seconds=2.5"}, [](const app::Options& o) { return o.seconds == 2.5; }, "--seconds="},
        {{"--seed=9"}, [](const app::Options& o) { return o.seed == 9 && o.seed_given; }, "--seed="},
        {{"--data-dir=/tmp/a=b"}, [](const app::Options& o) { return o.data_dir == "/tmp/a=b"; }, "split at the first ="},
        {{"--content=c"}, [](const app::Options& o) { return o.content_dir == "c"; }, "--content="},
        {{"--scenario=x.scn"}, [](const app::Options& o) { return o.scenario == "x.scn" && o.headless; }, "--scenario="},
        {{"--trace=-"}, [](const app::Options& o) { return o.trace == "-"; }, "--trace="},
        {{"--window=800x480"}, [](const app::Options& o) { return o.window_width == 800 && o.window_height == 480; }, "--window="},
        {{"--screenshot=a.png", "--at=3"}, [](const app::Options& o) { return o.screenshot == "a.png" && o.screenshot_at == 3; }, "--screenshot= --at="},
        {{"--platform=ios"}, [](const app::Options& o) { return o.platform == "ios"; }, "--platform="},
        {{"--ads=off"}, [](const app::Options& o) { return o.ads == "off"; }, "--ads="},
        {{"--autoplay=novice"}, [](const app::Options& o) { return o.autoplay && o.novice; }, "--autoplay=novice"},
        {{"--autoplay", "novice"}, [](const app::Options& o) { return o.autoplay && o.novice; }, "--autoplay novice"},
        {{"--autoplay", "--headless"}, [](const app::Options& o) { return o.autoplay && !o.novice && o.headless; }, "--autoplay alone"},
        {{"--scene", "--headless"}, [](const app::Options& o) { return o.scene == "--headless" && !o.headless; }, "a value may look like a flag"},
        {{"--scene="}, [](const app::Options& o) { return o.scene.empty(); }, "empty value"},
        {{"-h"}, [](const app::Options& o) { return o.help; }, "-h"},
        {{"-V"}, [](const app::Options& o) { return o.version; }, "-V"},
        {{"--version"}, [](const app::Options& o) { return o.version; }, "--version"},
        {{"--headless", "--"}, [](const app::Options& o) { return o.headless; }, "-- at the end"},
        {{"--scene", "A", "--scene=B"}, [](const app::Options& o) { return o.scene == "B"; }, "the last one wins"},
    };
    for (const Case& c : cases) {
        const auto r = parse(c.args);
        // The error is checked as well, since a refused command line could leave defaults that
        // happen to satisfy the row.
        EXPECT_EQ(r.error, "") << c.what;
        EXPECT_TRUE(c.holds(r.options)) << c.what;
    }
}

TEST(Options, WrongFormsAreRefusedWithOneLine) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
    // After -- everything is an argument, so --headless there is refused, though a -- with nothing
    // behind it is fine. --help= counts as given a value, an empty one. Short flags are not split
    // at =, so -h=1 is unknown as a whole, while --bogus=1 is reported without its value.
    const Case cases[] = {
        {{"--fps=0"}, "bad value '0' for --fps: expected frames per second from 1 to 1000"},
        {{"--headless=yes"}, "--headless takes no value (got 'yes')"},
        {{"--help="}, "--help takes no value (got '')"},
        {{"--autoplay=expert"}, "bad value 'expert' for --autoplay: expected nothing or novice"},
        {{"--bogus=1"}, "unknown option '--bogus' (see --help)"},
        {{"-x"}, "unknown option '-x' (see --help)"},
        {{"-h=1"}, "unknown option '-h=1' (see --help)"},
        {{"Level01"}, "unexpected argument 'Level01' (snowplow takes only options; see --help)"},
        {{"--", "--headless"}, "unexpected argument '--headless' (snowplow takes only options; see --help)"},
        {{"-"}, "unexpected argument '-' (snowplow takes only options; see --help)"},
    };
    // front() needs at least one argument in a row, which holds for this table; the table of good
    // forms has an empty row and so carries a label instead.
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.message) << c.args.front();
}
