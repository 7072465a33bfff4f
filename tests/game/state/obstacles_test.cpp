/*
 * Puts a gate, a crate and three vehicles into a small scene and checks which of them make the
 * gate or the crate go inactive. The tests call the trigger and collision handlers directly, so no
 * vehicle has to drive into anything. World time is then stepped to just before and just after
 * each moment the gate should change.
 */
#include <gtest/gtest.h>

#include "game/state/collision_with_bus.h"
#include "game/state/collison.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "support/test_world.h"

using namespace engine;

namespace {
// The truck's tag sits on the parent while its only collider is on the untagged Cab, so a hit on
// the Cab must still count as the truck.
const char* kGate = R"({"objects": [
  {"name": "Gate", "components": [{"class": "BoxCollider", "is_trigger": true}, {"class": "collison"}],
   "children": [{"name": "Bars", "components": [{"class": "BoxCollider"}]}]},
  {"name": "Truck", "tag": "HeavyTruck", "children": [{"name": "Cab", "components": [{"class": "BoxCollider"}]}]},
  {"name": "Zebra", "tag": "Zebra", "components": [{"class": "BoxCollider"}]},
  {"name": "Bus", "tag": "bus", "components": [{"class": "BoxCollider"}]},
  {"name": "Crate", "components": [{"class": "BoxCollider"}, {"class": "CollisionWithBus"}]}
]})";

struct Gate {
    testing_support::TestWorld w;
    Gate() {
        EXPECT_TRUE(w.load(kGate));
        w.frames(1);
    }
    void touch(const char* who) {
        // The name must lead to the object that holds the collider, hence "Truck/Cab" and not
        // "Truck".
        w.object("Gate").get_component<collison>()->on_trigger_enter(*w.object(who).get_component<Collider>());
    }
    bool shown() { return w.object("Gate").active_self(); }
    void drive_away() {
        // The bus stays put, so the gate's return also shows that the bus does not hold it back.
        for (const char* who : {"Truck", "Zebra"}) w.object(who).transform().set_position(Vec3(0, 0, 40));
    }
};
}  // namespace

// Hidden 3 s after the touch, back 7 s after hiding, and it gives way again.
TEST(Collison, GivesWayThreeSecondsAfterATouchAndComesBackSevenLater) {
    for (const char* who : {"Truck/Cab", "Zebra"}) {
        Gate g;
        g.touch("Bus");
        g.w.seconds(4);
        EXPECT_TRUE(g.shown()) << "other tags do not move it";
        g.touch(who);
        g.w.seconds(2.9);
        EXPECT_TRUE(g.shown()) << who;
        g.w.seconds(0.2);
        EXPECT_FALSE(g.shown()) << who;
        g.drive_away();
        // 3.1 s and 6.8 s make 9.9 s since the touch, just short of 3 + 7; the next step passes it
        // at 10.2 s.
        g.w.seconds(6.8);
        EXPECT_FALSE(g.shown()) << who;
        g.w.seconds(0.3);
        EXPECT_TRUE(g.shown()) << who << " comes back";
        g.touch(who);
        g.w.seconds(3.1);
        EXPECT_FALSE(g.shown()) << who << " gives way again";
    }
}

// Coming back round a truck that still stands in the gateway would trap it:
// the gate waits until the way is clear.
TEST(Collison, WaitsForTheWayToClearBeforeComingBack) {
    Gate g;
    g.touch("Truck/Cab");
    g.w.seconds(3.1);
    ASSERT_FALSE(g.shown());
    g.w.seconds(9);
    EXPECT_FALSE(g.shown()) << "the truck still stands in its place";
    g.drive_away();
    g.w.seconds(0.6);
    EXPECT_TRUE(g.shown());
}

TEST(CollisionWithBus, OnlyTheBusKnocksItAway) {
    Gate g;
    auto bump = [&](const char* who) {
        Collision hit(*g.w.object(who).get_component<Collider>(), Vec3{0}, Vec3{0, 1, 0}, Vec3{0}, 1);
        g.w.object("Crate").get_component<CollisionWithBus>()->on_collision_enter(hit);
    };
    // The truck goes first, because the bus leaves the crate inactive.
    bump("Truck/Cab");
    EXPECT_TRUE(g.w.object("Crate").active_self());
    bump("Bus");
    EXPECT_FALSE(g.w.object("Crate").active_self());
}
