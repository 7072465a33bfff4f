#include <gtest/gtest.h>

#include "physics_scene.h"
#include <btBulletDynamicsCommon.h>

#include "platform/physics/sphere_collider.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// A truck (body on the root, hull collider on a child) gliding at 5 m/s along
// x through a 2 m zone at the origin.
struct Crossing : ::testing::Test {
    TestWorld w;
    GameObject* zone_object = nullptr;
    GameObject* truck = nullptr;
    GameObject* hull = nullptr;
    Listener* at_zone = nullptr;
    Listener* at_truck = nullptr;
    Listener* at_hull = nullptr;
    RigidBody* body = nullptr;

    void SetUp() override {
        zone_object = &zone(w, "Plow Zone", {0, 0, 0}, {2, 2, 2});
        at_zone = &zone_object->add_component<Listener>();
        truck = &w->create_object("Truck");
        truck->set_tag("bus");
        truck->transform().set_position({-4, 0, 0});
        body = &truck->add_component<RigidBody>();
        body->set_use_gravity(false);
        at_truck = &truck->add_component<Listener>();
        hull = &w->create_object("Hull", truck);
        hull->add_component<SphereCollider>().set_radius(0.5f);
        at_hull = &hull->add_component<Listener>();
        body->set_velocity({5, 0, 0});
    }
};

}  // namespace

TEST_F(Crossing, OneEnterStaysEveryStepAndOneExitOnBothSides) {
    // One letter a step: '-' nothing, E enter, S stay, X exit.
    std::string story;
    for (int i = 0; i < 100; ++i) {
        const int e = at_zone->enters, s = at_zone->stays, x = at_zone->exits;
        steps(w, 1);
        story += at_zone->enters > e ? 'E' : at_zone->stays > s ? 'S' : at_zone->exits > x ? 'X' : '-';
    }
    const size_t enter = story.find('E'), exit = story.find('X');
    ASSERT_NE(enter, std::string::npos) << story;
    ASSERT_NE(exit, std::string::npos) << story;
    EXPECT_EQ(story.substr(enter + 1, exit - enter - 1), std::string(exit - enter - 1, 'S')) << story;
    for (Listener* l : {at_zone, at_truck, at_hull}) {
        EXPECT_EQ(l->enters, 1);
        EXPECT_EQ(l->exits, 1);
        // 3 m of overlap (zone 2 m plus the 1 m ball) at 5 m/s is 0.6 s: about 30 steps.
        EXPECT_NEAR(l->stays, 29, 2);
    }
    EXPECT_EQ(at_zone->events, (std::vector<std::string>{"enter Truck/Hull", "exit Truck/Hull"}));
    EXPECT_EQ(at_truck->events, (std::vector<std::string>{"enter Plow Zone", "exit Plow Zone"}));
    EXPECT_EQ(at_zone->last_root, "Truck");  // zones test the root's tag
    EXPECT_EQ(at_zone->last_other->attached_rigidbody(), body);
}

// A zone along a road is several boxes on one object: the truck passing from
// one into the next, where they overlap, is still inside the one zone. The
// second box goes on the zone object itself, or on a child of a zone body.
TEST_F(Crossing, ZoneOfSeveralBoxesIsEnteredOnceAndLeftOnce) {
    for (bool on_a_body : {false, true}) {
        SCOPED_TRACE(on_a_body ? "boxes on a zone body's children" : "boxes on one object");
        TestWorld w2;
        GameObject& z = zone(w2, "Long Zone", {0, 0, 0}, {2, 2, 2});
        Listener& heard = z.add_component<Listener>();
        for (float x : {2.5f, 6.0f}) {
            GameObject* holder = &z;
            if (on_a_body) {
                if (!z.get_component<RigidBody>()) z.add_component<RigidBody>().set_kinematic(true);
                holder = &w2->create_object("Part", &z);
                holder->transform().set_local_position({x, 0, 0});
            }
            auto& box = holder->add_component<BoxCollider>();
            box.set_size({4, 2, 2});
            box.set_trigger(true);
            if (!on_a_body) box.set_center({x, 0, 0});
        }
        GameObject& car = w2->create_object("Car");
        car.set_tag("bus");
        car.transform().set_position({-4, 0, 0});
        auto& rb = car.add_component<RigidBody>();
        rb.set_use_gravity(false);
        car.add_component<SphereCollider>().set_radius(0.5f);
        Listener& car_heard = car.add_component<Listener>();
        rb.set_velocity({5, 0, 0});
        steps(w2, 150);  // 15 m: through all three boxes and out
        EXPECT_EQ(heard.events, (std::vector<std::string>{"enter Car", "exit Car"}));
        EXPECT_EQ(car_heard.enters, 1);
        EXPECT_EQ(car_heard.exits, 1);
        // From x = -1.5 to 8.5 at 5 m/s: 2 s, about 100 steps, one stay each.
        EXPECT_NEAR(heard.stays, 100, 4);
    }
}

// Two zones riding on one body, each with its own behaviour (the door zone
// and the inner zone of a van), touching so that the cart is in both at once:
// each is entered by itself.
TEST(RidingZones, ChildZonesWithTheirOwnBehavioursAreZonesOfTheirOwn) {
    TestWorld w;
    GameObject& van = w->create_object("Van");
    van.add_component<RigidBody>().set_kinematic(true);
    std::vector<Listener*> heard;
    for (float x : {0.0f, 1.8f}) {
        GameObject& part = w->create_object(x == 0 ? "Door Zone" : "Inner Zone", &van);
        part.transform().set_local_position({x, 0, 0});
        auto& box = part.add_component<BoxCollider>();
        box.set_size({2, 2, 2});
        box.set_trigger(true);
        heard.push_back(&part.add_component<Listener>());
    }
    GameObject& cart = w->create_object("Cart");
    cart.transform().set_position({-3, 0, 0});
    auto& rb = cart.add_component<RigidBody>();
    rb.set_use_gravity(false);
    cart.add_component<SphereCollider>().set_radius(0.5f);
    rb.set_velocity({5, 0, 0});
    steps(w, 100);  // through both and out
    for (Listener* l : heard) EXPECT_EQ(l->events, (std::vector<std::string>{"enter Cart", "exit Cart"}));
}

enum class Leaving { deactivate_truck, destroy_truck, deactivate_zone, destroy_zone, disable_hull_collider };

struct LeavingWhileInside : Crossing, ::testing::WithParamInterface<Leaving> {};

TEST_P(LeavingWhileInside, SendsOneExitToTheSideThatStays) {
    steps(w, 45);  // well inside
    ASSERT_EQ(at_zone->enters, 1);
    ASSERT_EQ(at_zone->exits, 0);
    const Leaving what = GetParam();
    switch (what) {
        case Leaving::deactivate_truck: truck->set_active(false); break;
        case Leaving::destroy_truck: w->destroy(*truck); break;
        case Leaving::deactivate_zone: zone_object->set_active(false); break;
        case Leaving::destroy_zone: w->destroy(*zone_object); break;
        case Leaving::disable_hull_collider: hull->get_component<SphereCollider>()->set_enabled(false); break;
    }
    steps(w, 1);
    const bool zone_goes = what == Leaving::deactivate_zone || what == Leaving::destroy_zone;
    Listener* stays = zone_goes ? at_truck : at_zone;
    EXPECT_EQ(stays->exits, 1);
    const int stays_after = stays->stays;
    steps(w, 5);
    EXPECT_EQ(stays->stays, stays_after);
    EXPECT_EQ(stays->exits, 1);
    EXPECT_EQ(stays->enters, 1);
}

INSTANTIATE_TEST_SUITE_P(Crossing, LeavingWhileInside,
                         ::testing::Values(Leaving::deactivate_truck, Leaving::destroy_truck,
                                           Leaving::deactivate_zone, Leaving::destroy_zone,
                                           Leaving::disable_hull_collider));

TEST_F(Crossing, ZoneCanTurnSolidAndBackAtRunTime) {
    steps(w, 40);  // inside
    ASSERT_EQ(at_zone->enters, 1);
    zone_object->get_component<BoxCollider>()->set_trigger(false);
    steps(w, 2);
    EXPECT_EQ(at_zone->exits, 1);
    EXPECT_EQ(at_zone->hits, 1);  // now it is something to run into
    zone_object->get_component<BoxCollider>()->set_trigger(true);
    steps(w, 2);
    EXPECT_EQ(at_zone->enters, 2);
}

TEST(Triggers, ThrowingHandlerIsLoggedAndTheOthersStillHear) {
    struct Thrower : Behaviour {
        const char* class_name() const override { return "Thrower"; }
        void on_trigger_enter(Collider&) override { throw std::runtime_error("boom"); }
    };
    TestWorld w;
    GameObject& z = zone(w, "Zone", {0, 0, 0}, {2, 2, 2});
    z.add_component<Thrower>();
    auto& after = z.add_component<Listener>();
    GameObject& ball = crate(w, "Ball", {0, 3, 0});
    (void)ball;
    steps(w, 50);
    EXPECT_EQ(after.enters, 1);
    EXPECT_TRUE(w.logged("Thrower on 'Zone', on_trigger_enter: boom"));
}

TEST(Triggers, StaticZonesNeverPairWithStaticGeometry) {
    TestWorld w;
    ground(w);
    for (int i = 0; i < 100; ++i) zone(w, "Zone " + std::to_string(i), {float(i % 10) * 3, 0, float(i / 10) * 3}, {4, 4, 4});
    steps(w, 3);
    auto& physics = w->system<PhysicsWorld>();
    EXPECT_EQ(physics.object_count(), 101);
    EXPECT_EQ(physics.bullet().getPairCache()->getNumOverlappingPairs(), 0);
    crate(w, "Crate", {0, 0.5f, 0});
    steps(w, 1);
    EXPECT_GT(physics.bullet().getPairCache()->getNumOverlappingPairs(), 0);
}

TEST(Collisions, SolidContactReportsTheOtherSideOnce) {
    TestWorld w;
    GameObject& g = ground(w);
    auto& at_ground = g.add_component<Listener>();
    GameObject& car = w->create_object("Car");
    car.transform().set_position({3, 0.6f, 0});
    car.add_component<RigidBody>().set_mass(500);
    auto& at_car = car.add_component<Listener>();
    GameObject& body = w->create_object("Body", &car);
    body.add_component<BoxCollider>();
    car.get_component<RigidBody>()->set_velocity({0, -8, 0});
    steps(w, 60);
    EXPECT_EQ(at_car.hits, 1);
    EXPECT_EQ(at_ground.hits, 1);
    EXPECT_EQ(at_car.events.front(), "hit Ground");
    EXPECT_EQ(at_ground.last_root, "Car");
    EXPECT_LT(at_car.last_relative_velocity.y, -7.0f);   // the car came down on the ground
    EXPECT_GT(at_ground.last_relative_velocity.y, 7.0f);
    EXPECT_NEAR(at_car.last_point.y, 0, 0.05f);
    EXPECT_NEAR(at_car.last_point.x, 3, 0.6f);
}
