/*
 * Feeds JSON text for the controls section to Controls::from_json and checks the resulting key
 * bindings, the warning text and the axes that Input derives from them. Parsing returns a usable
 * Controls even for bad text, with the problems reported through the warning argument. The last
 * test takes the section through Settings, from file to memory and back, before parsing it.
 */
#include "platform/core/controls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"

using namespace engine;

namespace {

// Builds the full fixed-size array that Controls::keys returns, with unused slots set to
// Key::none, so whole arrays can be compared. Order counts: {i, up} differs from {up, i}. The list
// must not be longer than the array, since std::copy does not check.
Controls::Keys keys(std::initializer_list<Key> list) {
    Controls::Keys k{};
    k.fill(Key::none);
    std::copy(list.begin(), list.end(), k.begin());
    return k;
}

}  // namespace

TEST(Controls, TheSectionRemapsGoodEntriesAndWarnsOnceForTheRest) {
    struct Case {
        const char* text;
        Control control;
        Controls::Keys expect;
        const char* warning;  // a part of the one warning; "" for none
    };
    // One bad name rejects the whole entry: ["i", "nope"] leaves accelerate on up and w and does
    // not bind i alone. Other entries are unaffected, so steer_right still becomes l beside the
    // unknown "jump".
    const Case cases[] = {
        {"", Control::accelerate, keys({Key::up, Key::w}), ""},
        {R"({"accelerate": ["i", "up"]})", Control::accelerate, keys({Key::i, Key::up}), ""},
        {R"({"handbrake": "left_shift"})", Control::handbrake, keys({Key::left_shift}), ""},
        {R"({"steer_left": ["J", "Left"]})", Control::steer_left, keys({Key::j, Key::left}), ""},
        // A control left out keeps its default keys.
        {R"({"accelerate": ["i"]})", Control::reverse, keys({Key::down, Key::s}), ""},
        {R"({"accelerate": ["i", "nope"]})", Control::accelerate, keys({Key::up, Key::w}),
         R"("accelerate": no key "nope")"},
        {R"({"reverse": []})", Control::reverse, keys({Key::down, Key::s}), R"("reverse": expected 1 to 4 keys)"},
        {R"({"reverse": ["a", "b", "c", "d", "e"]})", Control::reverse, keys({Key::down, Key::s}),
         R"("reverse": expected 1 to 4 keys)"},
        {R"({"reverse": 7})", Control::reverse, keys({Key::down, Key::s}),
         R"("reverse": expected a key name or a list of them)"},
        {R"({"reverse": [7]})", Control::reverse, keys({Key::down, Key::s}), R"("reverse": no key 7)"},
        {R"({"jump": "space", "steer_right": "l"})", Control::steer_right, keys({Key::l}), R"("jump": not a control)"},
        {R"(["w"])", Control::accelerate, keys({Key::up, Key::w}), "is not an object"},
    };
    for (const Case& c : cases) {
        std::string warning;
        const Controls controls = Controls::from_json(c.text, warning);
        EXPECT_EQ(controls.keys(c.control), c.expect) << c.text;
        // Searching for "" succeeds in any string, so rows that expect no warning need the
        // equality check instead.
        if (*c.warning) EXPECT_NE(warning.find(c.warning), std::string::npos) << c.text << "\n" << warning;
        else EXPECT_EQ(warning, "") << c.text;
    }
    // Every bad entry is named in the same single line, and the good ones still apply.
    std::string warning;
    const Controls mixed = Controls::from_json(R"({"accelerate": "zz", "reverse": "k", "brake": "b"})", warning);
    EXPECT_EQ(mixed.keys(Control::reverse), keys({Key::k}));
    EXPECT_EQ(mixed.keys(Control::accelerate), keys({Key::up, Key::w}));
    // Problems are joined with "; " in the order the entries appear in the text.
    EXPECT_NE(warning.find(R"("accelerate": no key "zz"; "brake": not a control)"), std::string::npos) << warning;
    EXPECT_EQ(warning.find('\n'), std::string::npos);
}

// The axes read the remapped positions; keys no longer bound drive nothing,
// though the game still reads them by label.
TEST(Controls, RemappedKeysDriveTheAxes) {
    std::string warning;
    Input in;
    in.set_controls(Controls::from_json(R"({"accelerate": "i", "reverse": "k", "steer_left": "j",
                                            "steer_right": "l", "handbrake": "left_shift"})",
                                        warning));
    struct Case {
        Key key;
        float vertical, horizontal, jump;
    };
    const Case cases[] = {
        {Key::i, 1, 0, 0},  {Key::k, -1, 0, 0}, {Key::j, 0, -1, 0}, {Key::l, 0, 1, 0},
        {Key::left_shift, 0, 0, 1}, {Key::w, 0, 0, 0}, {Key::up, 0, 0, 0}, {Key::space, 0, 0, 0},
    };
    for (const Case& c : cases) {
        in.begin_frame(0);
        in.set_key(c.key, true);
        EXPECT_EQ(in.get_axis(Input::Axis::vertical), c.vertical) << key_name(c.key);
        EXPECT_EQ(in.get_axis(Input::Axis::horizontal), c.horizontal) << key_name(c.key);
        EXPECT_EQ(in.get_axis(Input::Axis::jump), c.jump) << key_name(c.key);
        EXPECT_TRUE(in.get_key(c.key));
        // One Input serves all rows, so each key has to be let go: with i still held, the row for
        // k would read 0 instead of -1. A release in the same frame as its press shows only after
        // the next begin_frame.
        in.set_key(c.key, false);
        in.begin_frame(0.1f);
    }
    // A key printed I that sits where K is: it reverses.
    in.set_key(Key::i, Key::k, true);
    // The first key argument is the label and the second the position. Axes and get_key_at follow
    // the position K, bound to reverse, while get_key follows the label I.
    EXPECT_EQ(in.get_axis(Input::Axis::vertical), -1);
    EXPECT_TRUE(in.get_key(Key::i));
    EXPECT_TRUE(in.get_key_at(Key::k));
    EXPECT_FALSE(in.get_key_at(Key::i));
}

// The section rides in the settings file and is written back as it was.
TEST(Controls, TheSectionSurvivesASave) {
    const auto file = std::filesystem::temp_directory_path() / ("snowplow-controls-" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"version": 1, "ints": {}, "strings": {}, "controls": {"accelerate": ["i"]}})";
    Log::set_echo(false);
    Settings s;
    s.open(file);
    // The section comes back as compact JSON, without the space that the file has after the colon.
    EXPECT_EQ(s.section("controls"), R"({"accelerate":["i"]})");
    EXPECT_EQ(s.section("nothing"), "");
    // Changes a value outside the section, so the save has to carry the controls along with it.
    s.set_int("unlockLevel", 3);
    ASSERT_TRUE(s.save());
    Settings again;
    again.open(file);
    std::string warning;
    EXPECT_EQ(Controls::from_json(again.section("controls"), warning).keys(Control::accelerate), keys({Key::i}));
    Log::set_echo(true);
    std::filesystem::remove(file);
}
