/*
 * Passes made-up command lines to the option parser and checks the values it fills in or the
 * single error message it returns.
 */
#include <gtest/gtest.h>

#include "app/options.h"

using app::parse_options;

namespace {
// The parser expects a program name first, as in main(), so one is put in front and each case
// lists just its arguments. The vector is taken by value, which leaves the caller's table
// unchanged.
app::ParseResult parse(std::vector<const char*> args) {
    args.insert(args.begin(), "snowplow");
    return parse_options(static_cast<int>(args.size()), args.data());
}
}  // namespace

TEST(Options, GoodCommandLines) {
    auto r = parse({"--game", "snow", "--scene", "Level01", "--fps", "30", "--seconds", "10", "--seed", "7",
                    "--data-dir", "/tmp/x", "--stats", "--window", "800x480", "--platform", "android"});
    // Asserted first, because the values below, and the dereference of seconds above all, mean
    // nothing after a failed parse.
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.scene, "Level01");
    EXPECT_EQ(r.options.fps, 30);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 10);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.window_width, 800);
    EXPECT_EQ(r.options.window_height, 480);
    EXPECT_TRUE(parse({"--scenario", "x.scn"}).options.headless);  // scenarios always run headless
    // With no arguments the default shows through.
    EXPECT_EQ(parse({}).options.ads, "on");
    EXPECT_EQ(parse({"--ads", "fail"}).options.ads, "fail");
}

// Messages are compared whole, so a change of wording has to be made here too. The cases cover an
// unknown name, a missing value, values out of range or of the wrong form, and two options that
// exclude each other.
TEST(Options, BadCommandLinesGetOneClearLine) {
    struct Case {
        std::vector<const char*> args;
        const char* message;
    };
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
        {{"--verbose", "--quiet"}, "--verbose and --quiet do not go together"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.message);
}
