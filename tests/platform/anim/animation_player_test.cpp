/*
 * Drives AnimationPlayer directly, without a world or objects. The fixture gives the player a
 * one-shot clip and a looping one; a test plays one by name and advances it by chosen times, while
 * a Recorder receives applied values and fired events through the two callbacks. The tests pin
 * down where time starts and stops, and which events count as crossed when going forwards,
 * backwards, around a loop or over a long step.
 */
#include <gtest/gtest.h>

#include <map>

#include "support/log_capture.h"
#include "platform/anim/animation_player.h"

using namespace engine;

namespace {

// What a component would see: the last value applied per track, and the
// events in the order they fired.
struct Recorder {
    // Keyed by path and property, such as "Door:local_euler". A later value replaces the earlier
    // one.
    std::map<std::string, AnimValue> pose;
    std::vector<std::string> events;
    // Shows whether a finished clip is still being applied, which the pose alone cannot tell
    // because the value would be the same.
    int applies = 0;

    // The callback holds a pointer to this recorder, so the recorder must outlive it.
    AnimationPlayer::ApplyCallback apply() {
        return [this](const std::string& path, AnimProperty property, const AnimValue& value) {
            pose[path + ":" + anim_property_name(property)] = value;
            ++applies;
        };
    }
    AnimationPlayer::EventCallback event() {
        return [this](const AnimationEvent& e) { events.push_back(e.method); };
    }
    // Throws if no door rotation has been applied yet, so call it after a step that poses the
    // door.
    float door_yaw() const { return std::get<Vec3>(pose.at("Door:local_euler")).y; }
};

// Yaw is 90 times the time, and there are events at both ends and in the middle, so a test can
// tell which boundaries were crossed.
AnimationClip door_open() {
    AnimationClip c{"Open", 1, false, {}, {}};
    c.tracks.push_back({"Door", AnimProperty::local_euler, {{0, Vec3(0)}, {1, {0, 90, 0}}}});
    c.events = {{0, "Unlatch", {}}, {0.5f, "Halfway", {}}, {1, "DisableThis", {}}};
    return c;
}

// A loop's end is its start again, so one event at 0 marks the wrap in both directions.
AnimationClip spinner() {
    AnimationClip c{"Spin", 1, true, {}, {}};
    c.tracks.push_back({"", AnimProperty::local_euler, {{0, Vec3(0)}, {1, {0, 360, 0}}}});
    c.events = {{0, "Top", {}}, {0.5f, "Bottom", {}}};
    return c;
}

class Player : public testing::Test {
protected:
    void SetUp() override {
        player.add_clip(door_open());
        player.add_clip(spinner());
    }
    void advance(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) player.advance(dt, rec.apply(), rec.event());
    }
    AnimationPlayer player;
    Recorder rec;
};

using Events = std::vector<std::string>;

}  // namespace

TEST_F(Player, OneShotEndsOnItsFinalPoseWithEachEventOnce) {
    ASSERT_TRUE(player.play("Open"));
    advance(0.25f);
    EXPECT_FLOAT_EQ(rec.door_yaw(), 22.5f);
    EXPECT_EQ(rec.events, Events{"Unlatch"});  // an event at 0 fires on the first step
    // The first of these steps goes from 0.25 to 0.55 and fires Halfway; the third passes 1,
    // clamps there and fires DisableThis. The last two find the clip finished.
    advance(0.3f, 5);                           // overshoots the end
    EXPECT_FLOAT_EQ(rec.door_yaw(), 90);
    EXPECT_FALSE(player.is_playing());
    EXPECT_FLOAT_EQ(player.time(), 1);
    EXPECT_EQ(rec.events, (Events{"Unlatch", "Halfway", "DisableThis"}));

    const int applies = rec.applies;
    advance(0.25f, 3);
    EXPECT_EQ(rec.applies, applies);
    EXPECT_EQ(rec.events.size(), 3u);
}

TEST_F(Player, LandingExactlyOnTheEndStillFinishes) {
    player.play("Open");
    // 0.5 + 0.5 is exactly 1, so the end has to count as reached without being passed.
    advance(0.5f, 2);
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(rec.events, (Events{"Unlatch", "Halfway", "DisableThis"}));
}

TEST_F(Player, NegativeSpeedFromStoppedStartsAtTheEnd) {
    // Set before play, which uses the sign of the speed to choose the starting end: time() is
    // already 1 before any step.
    player.set_speed(-1);
    player.play("Open");
    EXPECT_FLOAT_EQ(player.time(), 1);
    advance(0.25f);
    EXPECT_FLOAT_EQ(rec.door_yaw(), 67.5f);
    // Three steps bring 0.75 down to 0; the fourth must change nothing.
    advance(0.25f, 4);
    EXPECT_FLOAT_EQ(rec.door_yaw(), 0);
    EXPECT_FALSE(player.is_playing());
    EXPECT_FLOAT_EQ(player.time(), 0);
    // The event at the end is where it started, not crossed, so it stays quiet.
    EXPECT_EQ(rec.events, (Events{"Halfway", "Unlatch"}));
}

TEST_F(Player, ReversingMidWayCarriesOnFromThere) {
    player.play("Open");
    advance(0.6f);
    player.set_speed(-2);
    player.play("Open");  // already playing: keeps its time
    EXPECT_FLOAT_EQ(player.time(), 0.6f);
    // At speed -2 this step takes off 0.2 s: 0.6 becomes 0.4, and 0.4 * 90 = 36.
    advance(0.1f);
    EXPECT_NEAR(rec.door_yaw(), 36, 1e-3f);
    advance(0.5f);
    EXPECT_FALSE(player.is_playing());
    // Halfway crossed once each way; Unlatch at 0 again on arriving back.
    EXPECT_EQ(rec.events, (Events{"Unlatch", "Halfway", "Halfway", "Unlatch"}));
}

TEST_F(Player, RestartRewindsAClipAlreadyPlaying) {
    player.play("Open");
    advance(0.6f);
    player.play("Open", true);
    EXPECT_EQ(player.time(), 0);
    advance(0.1f);
    // Rewinding arms the event at 0 again, so Unlatch fires twice. The last 0.1 s does not reach
    // Halfway a second time.
    EXPECT_EQ(rec.events, (Events{"Unlatch", "Halfway", "Unlatch"}));
}

TEST_F(Player, LoopFiresItsEventsOncePerPass) {
    player.play("Spin");
    // Two full passes. The fifth event is the Top at 2 s, where the second pass ends and the third
    // begins.
    advance(0.25f, 8);
    EXPECT_TRUE(player.is_playing());
    EXPECT_NEAR(player.time(), 0, 1e-5f);
    EXPECT_EQ(rec.events, (Events{"Top", "Bottom", "Top", "Bottom", "Top"}));
}

TEST_F(Player, LoopBackwardsWrapsFromStartToEnd) {
    player.set_speed(-1);
    player.play("Spin");
    // The time goes 1, 0.625, 0.25, then wraps through 0 to 0.875, then 0.5. Bottom fires on
    // passing 0.5, Top at the wrap, and Bottom again on landing at 0.5.
    advance(0.375f, 4);  // 1.5 s back from the end
    EXPECT_NEAR(player.time(), 0.5f, 1e-5f);
    EXPECT_EQ(rec.events, (Events{"Bottom", "Top", "Bottom"}));
}

TEST_F(Player, LongHitchOnALoopFiresALimitedNumberOfPasses) {
    player.play("Spin");
    // Playing out each pass would fire 201 events: Top 101 times and Bottom 100. The bounds below
    // allow at most 12, while the time must still be right for the full step.
    advance(100.25f);
    EXPECT_NEAR(player.time(), 0.25f, 1e-3f);
    EXPECT_LE(rec.events.size(), 12u);
    EXPECT_GE(rec.events.size(), 2u);
}

TEST_F(Player, ZeroSpeedHoldsTheTime) {
    player.set_speed(0);
    player.play("Open");
    advance(1, 3);
    EXPECT_TRUE(player.is_playing());
    EXPECT_EQ(player.time(), 0);
    // The event at 0 fires on the first step even though time does not move, and must not fire
    // again on the next two.
    EXPECT_EQ(rec.events, Events{"Unlatch"});
}

TEST_F(Player, EventHandlerMayStartTheNextClip) {
    player.play("Open");
    // The step runs past the end of Open, so the handler calls play while advance is still at
    // work. Finishing the old clip must not stop or replace the one just started.
    player.advance(2, rec.apply(), [&](const AnimationEvent& e) {
        if (e.method == "DisableThis") player.play("Spin");
    });
    EXPECT_TRUE(player.is_playing());
    EXPECT_EQ(player.current_clip(), "Spin");
}

TEST_F(Player, UnknownClipWarnsOnceAndChangesNothing) {
    LogCapture log;
    player.play("Open");
    // A refused play leaves the current clip alone, and the same unknown name a second time adds
    // no second warning.
    EXPECT_FALSE(player.play("Opne"));
    EXPECT_FALSE(player.play("Opne"));
    EXPECT_EQ(player.current_clip(), "Open");
    EXPECT_EQ(log.warnings, (std::vector<std::string>{"animation: no clip \"Opne\" to play"}));
    EXPECT_EQ(player.length("Opne"), 0);
    EXPECT_EQ(player.length("Open"), 1);
}

TEST_F(Player, StopFreezesWhereItWas) {
    player.play("Open");
    advance(0.25f);
    player.stop();
    // A step after stop neither moves the time nor fires events, yet the time is kept rather than
    // rewound.
    advance(0.25f);
    EXPECT_FALSE(player.is_playing());
    EXPECT_FLOAT_EQ(player.time(), 0.25f);
    EXPECT_EQ(rec.events, Events{"Unlatch"});
}
