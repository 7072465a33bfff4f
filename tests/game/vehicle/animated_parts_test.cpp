/*
 * Tests the moving parts of vehicles and the pick-ups. Animations use short generated clips, so
 * each test can advance simulated time and ask which clip is playing and at what speed. The belt
 * is driven by handing it wheel speeds directly, the tipper runs from its own timer, and the
 * pick-ups are collected by calling their trigger handler without any physics contact.
 */
#include <gtest/gtest.h>

#include "game/support/fakes.h"
#include "game/vehicle/rotate_truck_belt.h"
#include "game/vehicle/rotator.h"
#include "game/vehicle/tipper_script.h"
#include "platform/anim/animation.h"
#include "platform/physics/collider.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Builds a clip that moves one unit along z over its whole length, which is enough for the tests
// to follow its playback.
AnimationClip clip(const char* name, float length, bool loop = false) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    c.tracks.push_back({"", AnimProperty::local_position, {{0, Vec3(0)}, {length, Vec3(0, 0, 1)}}});
    return c;
}

}  // namespace

TEST(TruckBelt, RunsOnlyInTheTrackedTruckScenes) {
    // Some scenes run the belt for any truck, others only for a tagged one: Level16 gives 1 with
    // the tag and 0 without. The tag alone is not enough, as Level02 shows.
    const struct {
        const char* scene;
        bool tagged;
        int steps;
    } cases[] = {
        {"Level01", false, 1}, {"Level04", false, 1}, {"Level09", true, 1}, {"Level14", false, 1},
        {"Level07", false, 1}, {"Level11", true, 1},  {"Level16", true, 1}, {"Level16", false, 0},
        {"Level02", true, 0},  {"Level19", false, 0}, {"MainMenu", true, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RotateTruckBelt::steps_in(c.scene, c.tagged), c.steps) << c.scene << " tagged " << c.tagged;
}

TEST(TruckBelt, ForwardPlaysBackwardsReverseForwardsRestStopsAndExactlyOneKeepsTheState) {
    testing_support::TestWorld w;
    auto& track = w->create_object("Track").add_component<Animation>();
    // Turned off so that the clip plays only when run_track asks for it.
    track.play_automatically = false;
    track.add_clip(clip("Take 001", 1, true));
    // The rows run in order on one track, so each depends on the state left by the one before.
    // Above 1 the clip plays at speed -1, below -1 at speed 1, and between them it stops but keeps
    // its last speed. At exactly 1 or -1 nothing changes, so the first row stays stopped while the
    // third keeps playing.
    const struct {
        float rpm;
        bool playing;
        float speed;
    } steps[] = {
        {1, false, 1},    {5, true, -1},  {1, true, -1},  {-1, true, -1}, {0.5f, false, -1},
        {-1, false, -1},  {-3, true, 1},  {-1, true, 1},  {1, true, 1},   {0, false, 1},
    };
    for (const auto& s : steps) {
        RotateTruckBelt::run_track(s.rpm, track);
        w.frames(1);
        EXPECT_EQ(track.is_playing("Take 001"), s.playing) << "rpm " << s.rpm;
        EXPECT_EQ(track.speed("Take 001"), s.speed) << "rpm " << s.rpm;
    }
}

TEST(Tipper, LiftsFiveSecondsInThenLowersWhenTheLiftEnds) {
    testing_support::TestWorld w;
    GameObject& body = w->create_object("Tipper Body");
    auto& anim = body.add_component<Animation>();
    anim.play_automatically = false;
    anim.add_clip(clip("Up", 1.5f));
    anim.add_clip(clip("Down", 1.5f));
    // The script sits on the truck while the clips belong to the separate body, so the body has to
    // be assigned before the first frame.
    w->create_object("Truck").add_component<TipperScript>().Tipper = &body;
    w.seconds(4.9);
    EXPECT_FALSE(anim.is_playing());
    w.seconds(0.2);
    EXPECT_TRUE(anim.is_playing("Up"));
    // The lift starts at 5 s and lasts 1.5 s. It is still playing at 6.5 s, and by 6.7 s the
    // lowering clip has taken over.
    w.seconds(1.4);
    EXPECT_TRUE(anim.is_playing("Up"));
    w.seconds(0.2);
    EXPECT_TRUE(anim.is_playing("Down"));
    w.seconds(10);
    EXPECT_FALSE(anim.is_playing());  // once per scene start
}

TEST(Rotator, PlayerPickUpsCountOnAcrossScenes) {
    // The count is static and survives scene loads, so it is cleared here and again at the end to
    // keep tests independent.
    Rotator::i = 0;
    testing_support::TestWorld w;
    const char* scene = R"({"objects": [
      {"name": "Count", "components": [{"class": "FakeText"}]},
      {"name": "Coin A", "components": [{"class": "Rotator", "display": "Count"}]},
      {"name": "Coin B", "components": [{"class": "Rotator", "display": "Count"}]},
      {"name": "Rider", "tag": "Player", "components": [{"class": "BoxCollider"}]},
      {"name": "Cart", "tag": "Untagged", "children": [{"name": "Seat", "tag": "Player", "components": [{"class": "BoxCollider"}]}]},
      {"name": "Dog", "components": [{"class": "BoxCollider"}]}]})";
    // Looks the objects up on each call, because the second load replaces the scene and older
    // pointers would no longer fit.
    auto text = [&] { return w.object("Count").get_component<FakeText>()->text; };
    auto collect = [&](const char* coin, const char* who) {
        w.object(coin).get_component<Rotator>()->on_trigger_enter(*w.object(who).get_component<Collider>());
    };
    ASSERT_TRUE(w.load(scene));
    w.seconds(1);
    EXPECT_NEAR(w.object("Coin A").transform().euler_angles().y, 55, 1);
    // A collider without the player tag neither counts nor hides the coin.
    collect("Coin A", "Dog");
    EXPECT_EQ(Rotator::i, 0);
    EXPECT_TRUE(w.object("Coin A").active_self());
    collect("Coin A", "Rider");
    collect("Coin B", "Cart/Seat");  // its own tag counts, not its root's
    EXPECT_EQ(Rotator::i, 2);
    EXPECT_FALSE(w.object("Coin A").active_self());
    EXPECT_EQ(text(), "2");
    ASSERT_TRUE(w.load(scene));  // the next scene goes on from 2
    collect("Coin A", "Rider");
    EXPECT_EQ(text(), "3");
    Rotator::i = 0;
}
