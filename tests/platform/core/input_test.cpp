/*
 * Drives Input by hand, frame by frame, and checks what a game would read for keys, mouse buttons,
 * axes and touches. begin_frame opens a frame: it retires the previous frame's edges and finished
 * touches and brings in whatever was held back for the new one. Events are fed after it and read
 * before the next call, so the order of calls is part of each test. A press and release within one
 * frame are spread over two, so that a reader polling once per frame sees both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/log.h"

using namespace engine;

namespace {

// Counts warnings for as long as it lives and keeps the log from echoing meanwhile. The sink
// captures this, so the object must stay at one address until the destructor has removed the sink.
struct WarningCount {
    int warnings = 0;
    int id;
    WarningCount() {
        Log::set_echo(false);
        id = Log::add_sink([this](LogLevel level, std::string_view) { warnings += level == LogLevel::warning; });
    }
    ~WarningCount() {
        Log::remove_sink(id);
        Log::set_echo(true);
    }
};

// One frame of a key script: what is fed after begin_frame, then what the
// game must read. Events: 'P' press, 'R' release. Expected: 'D' down edge,
// 'H' held, 'U' up edge, '-' for none of them.
struct KeyFrame {
    const char* events;
    const char* expect;
};

// Letters are added in the fixed order D, H, U, so a single string comparison covers all three
// readings, including those that must be false.
std::string read_key(const Input& in, Key k) {
    std::string s;
    if (in.get_key_down(k)) s += 'D';
    if (in.get_key(k)) s += 'H';
    if (in.get_key_up(k)) s += 'U';
    return s.empty() ? "-" : s;
}

}  // namespace

TEST(Input, KeyNames) {
    EXPECT_EQ(key_from_name("space"), Key::space);
    EXPECT_EQ(key_from_name("Escape"), Key::escape);
    EXPECT_EQ(key_from_name("esc"), Key::escape);
    EXPECT_EQ(key_from_name("return"), Key::enter);
    EXPECT_EQ(key_from_name("7"), Key::digit_7);
    EXPECT_EQ(key_from_name("f12"), Key::f12);
    EXPECT_EQ(key_from_name("jump"), Key::none);
    EXPECT_EQ(key_from_name(""), Key::none);
    // Walks the key values from 1 up to kKeyCount - 1. A key whose name is not recognised, or is
    // shared with another key, breaks the round trip.
    for (int i = 1; i < kKeyCount; ++i) {
        auto k = static_cast<Key>(i);
        EXPECT_EQ(key_from_name(key_name(k)), k) << key_name(k);
    }
}

TEST(Input, KeyEdgesFrameByFrame) {
    struct Script { const char* why; std::vector<KeyFrame> frames; };
    // In "PR" the release is held back: the first frame reads DH and the next U. If a new press
    // arrives in that next frame, both edges show together as DHU. In "PRP" the second press
    // cancels the waiting release, so no up edge appears until the real one. A key already held
    // when the frame began releases at once, hence DHU for "RP".
    const Script scripts[] = {
        {"press, hold, release", {{"P", "DH"}, {"", "H"}, {"R", "U"}, {"", "-"}}},
        {"script tap: press one frame, release the next", {{"P", "DH"}, {"R", "U"}, {"", "-"}}},
        {"fast tap inside one frame", {{"PR", "DH"}, {"", "U"}, {"", "-"}}},
        {"tap, then pressed again in the same frame", {{"PRP", "DH"}, {"", "H"}, {"R", "U"}}},
        {"held key let go and pressed again in one frame", {{"P", "DH"}, {"RP", "DHU"}, {"", "H"}}},
        {"key repeat does not re-fire", {{"P", "DH"}, {"PP", "H"}, {"R", "U"}}},
        {"release without press", {{"R", "-"}, {"", "-"}}},
        {"tap, and a new press the next frame", {{"PR", "DH"}, {"P", "DHU"}, {"R", "U"}}},
    };
    for (const Script& script : scripts) {
        Input in;
        float t = 0;
        int frame = 0;
        for (const KeyFrame& f : script.frames) {
            // Must come before the events: it clears the last frame's edges and would wipe out new
            // ones if called after them.
            in.begin_frame(t += 0.016f);
            for (const char* e = f.events; *e; ++e) in.set_key(Key::space, *e == 'P');
            EXPECT_EQ(read_key(in, Key::space), f.expect) << script.why << ", frame " << frame;
            EXPECT_EQ(read_key(in, Key::enter), "-") << script.why;  // other keys untouched
            ++frame;
        }
    }
}

TEST(Input, MouseButtonsFollowTheSameEdges) {
    Input in;
    in.begin_frame(0);
    in.set_mouse_position({10, 20});
    in.set_mouse_button(0, true);
    in.set_mouse_button(0, false);
    in.set_mouse_button(7, true);  // no such button: ignored
    EXPECT_TRUE(in.get_mouse_button_down(0));
    EXPECT_TRUE(in.get_mouse_button(0));
    EXPECT_FALSE(in.get_mouse_button(1));
    EXPECT_FALSE(in.get_mouse_button(7));
    // Mouse buttons count as keys here; no keyboard key has been touched.
    EXPECT_TRUE(in.any_key_down());
    EXPECT_EQ(in.mouse_position(), Vec2(10, 20));
    in.begin_frame(0.1f);
    EXPECT_TRUE(in.get_mouse_button_up(0));
    EXPECT_FALSE(in.get_mouse_button(0));
    EXPECT_FALSE(in.any_key_down());
}

TEST(Input, BackAndAnyKey) {
    Input in;
    in.begin_frame(0);
    EXPECT_FALSE(in.any_key_down());
    in.set_key(Key::escape, true);
    EXPECT_TRUE(in.back_pressed());
    EXPECT_TRUE(in.any_key_down());
    in.begin_frame(0.1f);
    EXPECT_FALSE(in.back_pressed());  // held is not pressed
    EXPECT_FALSE(in.any_key_down());
}

TEST(Input, AxesPreferOverrideThenKeyboardThenGamepad) {
    Input in;
    in.begin_frame(0);
    EXPECT_EQ(in.get_axis("Vertical"), 0);
    in.set_gamepad_axis("Vertical", -0.6f);
    // The dead zone is 0.15 and the remaining 0.85 is stretched to the full range, so -0.6 reads
    // as about -0.53.
    EXPECT_NEAR(in.get_axis("Vertical"), -(0.6f - 0.15f) / 0.85f, 1e-6f);
    in.set_key(Key::w, true);
    EXPECT_EQ(in.get_axis("Vertical"), 1);  // keyboard beats the stick
    in.set_key(Key::down, true);
    EXPECT_EQ(in.get_axis("Vertical"), 0);  // both ways held: keyboard still wins, and cancels out
    in.set_axis_override("Vertical", 0.25f);
    EXPECT_EQ(in.get_axis("Vertical"), 0.25f);
    in.set_axis_override("Vertical", std::nullopt);
    // Dropping the override uncovers the keyboard's cancelled 0, not the stick's -0.53, because
    // both keys are still held.
    EXPECT_EQ(in.get_axis("Vertical"), 0);

    struct Case { Key key; const char* axis; float value; };
    const Case keys[] = {
        {Key::up, "Vertical", 1},      {Key::s, "Vertical", -1},  {Key::right, "Horizontal", 1},
        {Key::d, "Horizontal", 1},     {Key::a, "Horizontal", -1}, {Key::left, "Horizontal", -1},
        {Key::space, "Jump", 1},
    };
    for (const Case& c : keys) {
        Input fresh;
        fresh.begin_frame(0);
        fresh.set_key(c.key, true);
        EXPECT_EQ(fresh.get_axis(c.axis), c.value) << key_name(c.key);
        // Picks an axis that the key must not move. The string_view makes this a comparison of
        // text; two const char pointers would compare addresses.
        const char* other = std::string_view(c.axis) == "Jump" ? "Vertical" : "Jump";
        EXPECT_EQ(fresh.get_axis(other), 0) << key_name(c.key);
    }
}

TEST(Input, GamepadDeadZone) {
    // The edge value 0.15 still reads 0, and 0.575 gives (0.575 - 0.15) / 0.85 = 0.5. Values
    // beyond 1 are clamped, and NaN reads as 0 so that it cannot spread into game code.
    const std::pair<float, float> cases[] = {
        {0.1f, 0}, {-0.15f, 0}, {0.575f, 0.5f}, {-1, -1}, {1.5f, 1}, {std::nanf(""), 0},
    };
    for (auto [raw, expected] : cases) {
        Input in;
        in.set_gamepad_axis("Horizontal", raw);
        EXPECT_NEAR(in.get_axis("Horizontal"), expected, 1e-6f) << raw;
    }
}

TEST(Input, UnknownAxisWarnsOncePerName) {
    WarningCount log;
    Input in;
    EXPECT_EQ(in.get_axis("Throttle"), 0);
    EXPECT_EQ(in.get_axis("Throttle"), 0);
    EXPECT_EQ(in.get_axis("vertical"), 0);  // names are case-sensitive
    in.set_axis_override("Throttle", 1.0f);
    EXPECT_EQ(in.get_axis("Throttle"), 0);
    // Two names, "Throttle" and "vertical", give two warnings for four reads. The override on an
    // unknown axis neither takes effect nor adds a warning.
    EXPECT_EQ(log.warnings, 2);
}

TEST(Input, TouchPhasesAndDeltasOverFrames) {
    Input in;
    in.begin_frame(1.0f);
    in.touch_down(7, {100, 50});
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::began);
    EXPECT_EQ(in.touch(0).id, 7);
    EXPECT_EQ(in.touch(0).delta, Vec2(0, 0));

    in.begin_frame(1.5f);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::stationary);
    // Time since the touch was last updated by a frame: 1.5 - 1.0.
    EXPECT_FLOAT_EQ(in.touch(0).delta_time, 0.5f);
    in.touch_move(7, {110, 50});
    in.touch_move(7, {115, 45});  // two moves in one frame add up
    EXPECT_EQ(in.touch(0).phase, TouchPhase::moved);
    // The delta is measured from the position at the start of the frame: (10, 0) plus (5, -5).
    EXPECT_EQ(in.touch(0).delta, Vec2(15, -5));
    EXPECT_EQ(in.touch(0).position, Vec2(115, 45));
    EXPECT_FLOAT_EQ(in.touch(0).delta_time, 0.5f);

    in.begin_frame(2.0f);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::stationary);
    EXPECT_EQ(in.touch(0).delta, Vec2(0, 0));
    in.touch_move(7, {115, 45});  // no movement: stays stationary
    EXPECT_EQ(in.touch(0).phase, TouchPhase::stationary);
    in.touch_down(8, {300, 300});
    ASSERT_EQ(in.touch_count(), 2);
    // A lift brings its own position, so it can add movement: 120 - 115 gives 5. The ended touch
    // stays readable until the next begin_frame.
    in.touch_up(7, {120, 45});
    EXPECT_EQ(in.touch(0).phase, TouchPhase::ended);
    EXPECT_EQ(in.touch(0).delta, Vec2(5, 0));

    in.begin_frame(2.25f);
    ASSERT_EQ(in.touch_count(), 1);  // the ended touch is gone
    // Indices shift when a touch is removed: finger 8 moves from index 1 to 0. Code that follows a
    // finger across frames has to go by id.
    EXPECT_EQ(in.touch(0).id, 8);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::stationary);
    EXPECT_FLOAT_EQ(in.touch(0).delta_time, 0.25f);
    in.touch_cancel(8);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::canceled);
    in.touch_move(99, {0, 0});  // unknown finger: ignored
    in.touch_up(99, {0, 0});

    in.begin_frame(2.5f);
    EXPECT_EQ(in.touch_count(), 0);
    EXPECT_EQ(in.touch(0).id, -1);  // out of range reads a dummy, not garbage
}

TEST(Input, QuickTapShowsBothPhases) {
    Input in;
    in.begin_frame(0);
    in.touch_down(1, {5, 5});
    in.touch_up(1, {6, 5});
    // Opens a second entry instead of reviving the lifted one, so two touches with id 1 exist side
    // by side.
    in.touch_down(1, {40, 40});  // the same id lands again within the frame
    ASSERT_EQ(in.touch_count(), 2);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::began);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::began);
    in.begin_frame(0.1f);
    ASSERT_EQ(in.touch_count(), 2);
    // The lift was held back for a frame so that began could be read first; it keeps the position
    // given to touch_up.
    EXPECT_EQ(in.touch(0).phase, TouchPhase::ended);
    EXPECT_EQ(in.touch(0).position, Vec2(6, 5));
    EXPECT_EQ(in.touch(1).phase, TouchPhase::stationary);
    in.begin_frame(0.2f);
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).position, Vec2(40, 40));
}

// What game code feeds mid-frame (a driver's thumb) waits for the next frame
// and then lasts the whole of it, as the platform's events do: a lift is not
// dropped before anyone reads it, a press edge not cleared.
TEST(Input, FeedsForTheNextFrameLastThatWholeFrame) {
    Input in;
    in.begin_frame(0);
    in.feed_next_frame([](Input& i) { i.touch_down(9, {10, 10}); });
    in.feed_next_frame([](Input& i) { i.set_mouse_button(0, true); });
    EXPECT_EQ(in.touch_count(), 0) << "fed before the frame it was meant for";
    // The queued calls have to run after the old state has been aged. Run earlier, the touch would
    // already read stationary and the button's down edge would be gone.
    in.begin_frame(0.1f);
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::began);
    EXPECT_TRUE(in.get_mouse_button_down(0));
    in.feed_next_frame([](Input& i) { i.touch_up(9, {12, 10}); });
    in.begin_frame(0.2f);
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::ended);
    EXPECT_EQ(in.touch(0).position, Vec2(12, 10));
    EXPECT_FALSE(in.get_mouse_button_down(0));
    // Only the touch was lifted; the button fed a frame earlier has had no release and stays held.
    EXPECT_TRUE(in.get_mouse_button(0));
    in.begin_frame(0.3f);
    EXPECT_EQ(in.touch_count(), 0);
}

TEST(Input, ReleaseAllLetsEverythingGo) {
    Input in;
    in.begin_frame(0);
    in.set_key(Key::left, true);
    in.set_mouse_button(1, true);
    in.touch_down(3, {1, 1});
    in.set_gamepad_axis("Horizontal", 1);
    in.set_axis_override("Jump", 1.0f);
    // Ages the first presses, so release_all can give Left and button 1 their up edges at once.
    // Up, pressed after this call, gets its up edge a frame later.
    in.begin_frame(0.1f);
    in.set_key(Key::up, true);  // went down this very frame
    in.release_all();
    EXPECT_TRUE(in.get_key_up(Key::left));
    EXPECT_FALSE(in.get_key(Key::left));
    EXPECT_TRUE(in.get_mouse_button_up(1));
    EXPECT_TRUE(in.get_key_down(Key::up));  // its down edge is not lost
    EXPECT_EQ(in.touch(0).phase, TouchPhase::canceled);
    // Needs both the Left key and the stick to be let go, since either would still move this axis.
    EXPECT_EQ(in.get_axis("Horizontal"), 0);
    EXPECT_EQ(in.get_axis("Jump"), 1);  // a script's hold is not a device
    in.begin_frame(0.2f);
    EXPECT_TRUE(in.get_key_up(Key::up));
    EXPECT_FALSE(in.get_key(Key::up));
    EXPECT_EQ(in.touch_count(), 0);
}

TEST(Input, SteadyFramesKeepTheirStorage) {
    Input in;
    in.begin_frame(0);
    for (int id = 0; id < 5; ++id) in.touch_down(id, {float(id), 0});
    // Remembers the address of the touch buffer; a reallocation during the loop would normally
    // change it.
    const Touch* storage = in.touches().data();
    for (int frame = 1; frame < 50; ++frame) {
        in.begin_frame(float(frame) * 0.016f);
        in.touch_up(frame % 5, {0, 0});
        // Removes the finger that was just lifted before the new one lands. Without this call the
        // list would grow to six entries and could need more storage.
        in.begin_frame(float(frame) * 0.016f + 0.008f);
        in.touch_down(frame % 5, {1, 1});
        EXPECT_EQ(in.touch_count(), 5);
    }
    EXPECT_EQ(in.touches().data(), storage);
}
