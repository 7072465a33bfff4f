#include <gtest/gtest.h>

#include <cmath>

#include "physics_scene.h"
#include "platform/physics/wheel_collider.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestWorld;

namespace {

// A 1200 kg car on four wheels, facing +z. With `slope_degrees` the ground
// rises along +z.
struct CarRig {
    TestWorld w;
    GameObject* car = nullptr;
    RigidBody* body = nullptr;
    WheelCollider* wheels[4] = {};  // FL, FR, RL, RR

    explicit CarRig(float slope_degrees = 0) {
        // A positive pitch turns the nose down, so the slope is negated to lift +z.
        const Quat tilt = euler_degrees({-slope_degrees, 0, 0});
        GameObject& g = w->create_object("Ground");
        g.transform().set_rotation(tilt);
        // The box is 1 thick and its centre lies 0.5 below the origin along the tilted up axis, so
        // the top face passes through the origin at any slope. The car is placed along the same
        // axis and starts level with the surface.
        g.transform().set_position(tilt * Vec3(0, -0.5f, 0));
        g.add_component<BoxCollider>().set_size({400, 1, 400});
        car = &w->create_object("Car");
        car->transform().set_rotation(tilt);
        car->transform().set_position(tilt * Vec3(0, 0.45f, 0));
        body = &car->add_component<RigidBody>();
        body->set_mass(1200);
        body->set_center_of_mass({0, -0.2f, 0});
        GameObject& hull = w->create_object("Hull", car);
        // Centred at 0.3 with a height of 0.6, the hull's underside is level with the car's
        // origin, which leaves the space below it to the wheels.
        hull.transform().set_local_position({0, 0.3f, 0});
        hull.add_component<BoxCollider>().set_size({1.8f, 0.6f, 4});
        const char* names[4] = {"FL", "FR", "RL", "RR"};
        for (int i = 0; i < 4; ++i) {
            GameObject& o = w->create_object(names[i], car);
            // Odd indices are on the right and the first two in front, matching the names: i = 1
            // gives (0.8, 0, 1.3), "FR". steer() and the tests rely on this order.
            o.transform().set_local_position({i % 2 ? 0.8f : -0.8f, 0, i < 2 ? 1.3f : -1.3f});
            WheelCollider& wheel = o.add_component<WheelCollider>();
            wheel.radius = 0.35f;
            wheel.suspension_distance = 0.3f;
            wheel.spring = 30000;
            wheel.damper = 3000;
            wheels[i] = &wheel;
        }
    }
    void motor(float torque) {
        for (WheelCollider* wheel : wheels) wheel->motor_torque = torque;
    }
    void brake(float torque) {
        for (WheelCollider* wheel : wheels) wheel->brake_torque = torque;
    }
    void steer(float degrees) {
        wheels[0]->steer_angle = wheels[1]->steer_angle = degrees;
    }
    // The 0.5 rounds to the nearest step of 0.02 s. Without it a quotient a hair under 75, for 1.5
    // s, would be cut to 74.
    void run(float seconds) { steps(w, static_cast<int>(seconds / 0.02f + 0.5f)); }
    float forward_speed() const { return glm::dot(body->velocity(), car->transform().forward()); }
};

}  // namespace

TEST(Wheels, CarSettlesOnItsSuspension) {
    CarRig rig;
    rig.run(2);
    for (WheelCollider* wheel : rig.wheels) {
        EXPECT_TRUE(wheel->is_grounded());
        // The centre of mass is midway between the wheels, so each should carry about a quarter of
        // the weight: 1200 · 9.81 / 4 = 2943 N.
        EXPECT_NEAR(wheel->load(), 1200 * 9.81f / 4, 400);
        EXPECT_GT(wheel->compression(), 0.1f);
        EXPECT_LT(wheel->compression(), 0.95f);
    }
    EXPECT_NEAR(glm::length(rig.body->velocity()), 0, 0.02f);
    Vec3 p;
    Quat q;
    rig.wheels[0]->get_world_pose(p, q);
    EXPECT_NEAR(p.y, 0.35f, 0.01f);  // the wheel centre sits a radius above the ground
}

TEST(Wheels, AWallUnderTheRayIsNotGroundAndAHardLandingDoesNotBounceHigher) {
    // A steep face (a trunk's side, a wall) across the front right wheel's ray,
    // below the hull: the wheel looks past it to the ground.
    for (float lean : {10.0f, 18.0f}) {  // faces 80 and 72 degrees steep
        CarRig rig;
        rig.run(1);
        GameObject& wall = rig.w->create_object("Wall");
        // Shares the front right wheel's x and z, so that wheel's downward ray meets the thin
        // leaning slab. It reaches only about 0.4 m up, and is added after the car has settled.
        wall.transform().set_position({0.8f, 0.2f, 1.3f});
        wall.transform().set_rotation(euler_degrees({0, 0, lean}));
        wall.add_component<BoxCollider>().set_size({0.02f, 0.4f, 0.6f});
        rig.run(0.5f);
        WheelHit hit;
        ASSERT_TRUE(rig.wheels[1]->get_ground_hit(hit)) << lean;
        EXPECT_EQ(hit.collider, rig.w->find("Ground")->get_component<BoxCollider>()) << lean;
        EXPECT_NEAR(rig.wheels[1]->load(), 1200 * 9.81f / 4, 400) << lean;
    }
    // Dropped from 3 m: the springs bottom out, the car lands, and comes back up no higher.
    CarRig rig;
    // Moved up from 0.45 before the first step, so the car falls 3 m from rest.
    rig.car->transform().set_position({0, 3.45f, 0});
    float peak_load = 0, top_after = 0;
    bool landed = false;
    for (int i = 0; i < 200; ++i) {
        rig.run(0.02f);
        for (WheelCollider* wheel : rig.wheels) peak_load = std::max(peak_load, wheel->load());
        landed |= rig.wheels[0]->is_grounded();
        // Height counts only from the first touch of the front left wheel. Counting the fall as
        // well would record the start of the drop instead of the bounce.
        if (landed) top_after = std::max(top_after, rig.car->transform().position().y);
    }
    EXPECT_TRUE(landed);
    EXPECT_LT(top_after, 3.45f);
    EXPECT_LE(peak_load, 5 * 1200 * 9.81f + 1);  // five times its share, however few wheels touch
    EXPECT_NEAR(rig.car->transform().position().y, 0.45f, 0.15f);  // resting on its springs
}

TEST(Wheels, ACornerThatBottomsOutAloneIsStoppedNotThrown) {
    // Tipped so that only the front right wheel reaches the ground, past the end of
    // its travel and falling: the bump stop stops that corner and lifts it out at a
    // walking pace. Pushing with the whole body's mass at one corner, step after
    // step while the wheel stays past its travel, flings the corner up.
    for (float down : {0.0f, 2.0f}) {  // m/s
        CarRig rig;
        rig.car->transform().set_rotation(euler_degrees({12, 0, -20}));
        rig.car->transform().set_position({0, 0.78f, 0});
        rig.run(0.02f);
        rig.body->set_velocity({0, -down, 0});
        rig.body->set_angular_velocity({0, 0, 0});
        float fastest = 0;  // m/s, the corner rising
        for (int i = 0; i < 15; ++i) {
            rig.run(0.02f);
            WheelHit hit;
            if (!rig.wheels[1]->get_ground_hit(hit)) break;
            if (i == 0) {
                EXPECT_GT(rig.wheels[1]->compression(), 0.99f) << down;  // bottomed out
            }
            fastest = std::max(fastest, glm::dot(rig.body->point_velocity(hit.point), rig.car->transform().up()));
        }
        EXPECT_LT(fastest, 0.9f) << down;  // the push out of the ground is 1 m/s at most
    }
}

TEST(Wheels, MotorDrivesForwardWithPositiveRpmAndBrakesStop) {
    CarRig rig;
    rig.run(1);
    rig.motor(400);
    rig.run(4);
    EXPECT_GT(rig.forward_speed(), 5);
    EXPECT_GT(rig.car->transform().position().z, 8);
    for (WheelCollider* wheel : rig.wheels) {
        EXPECT_GT(wheel->rpm(), 100);
        // Rolling with a little slip: the tread runs a few percent ahead of the ground.
        const float tread = wheel->rpm() / 60 * 6.2832f * 0.35f;
        // The tread has to outrun the ground, since slip is what produces the driving force. At 10
        // m/s it must lie between 10 and 11.5 m/s.
        EXPECT_GT(tread, rig.forward_speed());
        EXPECT_LT(tread, rig.forward_speed() * 1.15f);
    }
    EXPECT_NEAR(rig.car->transform().position().x, 0, 0.2f);  // straight on
    rig.motor(0);
    rig.brake(1500);
    rig.run(3);
    EXPECT_NEAR(rig.forward_speed(), 0, 0.01f);
    for (WheelCollider* wheel : rig.wheels) EXPECT_NEAR(wheel->rpm(), 0, 0.01f);
    // Being slow is not enough: the place is noted once the car has stopped, and 3 s later it may
    // not have crept more than 1 cm.
    const float stopped_at = rig.car->transform().position().z;
    rig.run(3);
    EXPECT_NEAR(rig.car->transform().position().z, stopped_at, 0.01f);
}

TEST(Wheels, RollsBackDownASlopeWithNegativeRpmAndTheBrakeHoldsIt) {
    CarRig rig(8);
    rig.run(3);
    // Free rolling on 8 degrees gains at most 9.81 · sin 8° = 1.37 m/s², about 4 m/s in 3 s, so -1
    // leaves room for the fall onto the springs and the wheels' inertia.
    EXPECT_LT(rig.forward_speed(), -1);
    for (WheelCollider* wheel : rig.wheels) EXPECT_LT(wheel->rpm(), -10);
    rig.brake(2000);
    rig.run(3);
    // Taken after 3 s of braking, so the distance needed to stop does not count as drift.
    const Vec3 held = rig.car->transform().position();
    rig.run(5);
    EXPECT_LT(glm::length(rig.car->transform().position() - held), 0.02f);
    EXPECT_TRUE(rig.body->is_sleeping());  // parked cars sleep and stay put
    rig.brake(0);                           // letting go wakes it
    rig.run(2);
    EXPECT_LT(rig.forward_speed(), -0.5f);
}

TEST(Wheels, SteeringTurnsTheWayItPoints) {
    for (float steer : {20.0f, -20.0f}) {
        CarRig rig;
        rig.run(1);
        rig.motor(300);
        rig.run(1.5f);
        rig.steer(steer);
        rig.run(3);
        // Multiplying by steer lets one check serve both directions: at -20 the heading's x must
        // be below -0.3, at 20 above 0.3.
        const Vec3 heading = rig.car->transform().forward();
        // A right turn swings the nose towards +x.
        EXPECT_GT(heading.x * steer, 0.3f * std::abs(steer)) << steer;
        EXPECT_GT(rig.car->transform().position().x * steer, 0) << steer;
        EXPECT_GT(rig.car->transform().up().y, 0.95f);  // on its wheels
    }
}

TEST(Wheels, SameInputsGiveTheSamePositions) {
    // Each call builds its own world, so nothing carries over from the first drive to the second.
    // The results are compared for exact equality, with no tolerance: a change in the order of the
    // arithmetic can be enough to fail this.
    auto drive = [] {
        CarRig rig;
        rig.run(0.5f);
        rig.motor(500);
        rig.run(1);
        rig.steer(15);
        rig.run(1);
        rig.brake(800);
        rig.motor(0);
        rig.run(1);
        return std::make_pair(rig.car->transform().position(), rig.car->transform().rotation());
    };
    const auto first = drive();
    const auto second = drive();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}

TEST(Wheels, WheelWithoutABodyOrWithBadDataIsInert) {
    TestWorld w;
    ground(w);
    GameObject& loose = w->create_object("Loose Wheel");
    loose.transform().set_position({0, 0.3f, 0});
    WheelCollider& wheel = loose.add_component<WheelCollider>();
    wheel.motor_torque = 100;
    steps(w, 20);
    EXPECT_FALSE(wheel.working());
    EXPECT_FALSE(wheel.is_grounded());
    EXPECT_EQ(wheel.rpm(), 0);
    int lines = 0;
    for (const auto& l : w.log()) lines += l.find("WheelCollider on 'Loose Wheel'") != std::string::npos;
    EXPECT_EQ(lines, 1);

    CarRig rig;
    rig.wheels[2]->radius = 0;
    rig.wheels[3]->mass = -1;
    rig.run(1);
    EXPECT_TRUE(rig.w.logged("WheelCollider on 'Car/RL': radius"));
    EXPECT_TRUE(rig.w.logged("WheelCollider on 'Car/RR': mass"));
    EXPECT_FALSE(rig.wheels[2]->working());
    EXPECT_FALSE(rig.wheels[2]->is_grounded());
    EXPECT_TRUE(rig.wheels[0]->working());
    EXPECT_TRUE(rig.wheels[0]->is_grounded());  // the good wheels of the body still find the ground
    EXPECT_TRUE(rig.wheels[1]->is_grounded());
    EXPECT_TRUE(std::isfinite(rig.car->transform().position().y));
}
