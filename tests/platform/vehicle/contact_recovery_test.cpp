// A light quad bike crashing into a tree trunk and driven away: the contact
// lets go without flinging it. And the level's walls keep every vehicle in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "car_rig.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/level_bounds.h"

using namespace engine;
using namespace vehicle_test;

namespace {

CarController& make_quad(engine::World& w, Vec3 at, float heading) {
    GameObject& car = w.create_object("Quad");
    car.transform().set_position(at + Vec3(0, 0.35f, 0));
    car.transform().set_rotation(euler_degrees({0, heading, 0}));
    car.add_component<RigidBody>().set_mass(380);
    auto& hull = car.add_component<BoxCollider>();
    hull.set_center({0, 0.35f, 0.11f});
    hull.set_size({0.9f, 0.7f, 2.14f});
    add_wheels(w, car, {0.52f, 0.073f, 0.62f}, [](WheelCollider& wheel) {
        wheel.radius = 0.3f;
        wheel.suspension_distance = 0.2f;
        wheel.target_position = 0.3f;
        wheel.mass = 8;
    });
    car.add_component<CarSettings>();
    CarController& c = car.add_component<CarController>();
    c.apply_preset("atv");
    c.max_speed = 55;
    return c;
}

void tree(engine::World& w, Vec3 at) {
    GameObject& t = w.create_object("Tree");
    t.transform().set_position(at);
    auto& trunk = t.add_component<CapsuleCollider>();
    trunk.set_radius(0.4f);
    trunk.set_height(6);
    trunk.set_center({0, 3, 0});
}

struct Worst {
    float speed = 0, spin = 0, lowest_up = 1, highest = 0, energy = 0;
    void note(const CarController& c) {
        speed = std::max(speed, glm::length(c.velocity()));
        spin = std::max(spin, glm::length(c.angular_velocity()));
        lowest_up = std::min(lowest_up, c.transform().up().y);
        highest = std::max(highest, c.transform().position().y);
        energy = std::max(energy, energy_of(c));
    }
    // Kinetic (moving and turning) and potential energy of the body, joules.
    static float energy_of(const CarController& c) {
        const btRigidBody& b = *c.body()->bullet_body();
        const btVector3 w = b.getAngularVelocity();
        const btVector3 l = b.getInvInertiaTensorWorld().inverse() * w;
        const float m = c.body()->mass();
        return 0.5f * m * glm::dot(c.velocity(), c.velocity()) + 0.5f * w.dot(l) +
               m * 9.81f * c.body()->world_center_of_mass().y;
    }
};

}  // namespace

// Nose first or tail first into the trunk, at the middle, the corners and the
// wheels: the crash may spin it, but never adds energy. Then away the other way,
// with the handbrake the buttons raise along with reverse.
TEST(ContactRecovery, CrashingIntoATreeAndBackingAwayAddsNoEnergy) {
    for (int into : {1, -1}) {
        for (float offset : {0.0f, 0.3f, 0.5f, 0.62f, 0.75f, -0.62f}) {
            SCOPED_TRACE("into " + std::to_string(into) + " offset " + std::to_string(offset));
            testing_support::TestWorld w;
            make_ground(w.world());
            const Vec3 trunk{offset, 0, into * 30.0f};
            tree(w.world(), trunk);
            CarController& car = make_quad(w.world(), {0, 0, 0}, 0);
            w.frames(50, 0.02f);
            car.gear = into;
            car.throttle = 1;
            while (std::abs(car.transform().position().z) < 27) w.frames(1, 0.02f);
            ASSERT_GT(glm::length(car.velocity()), into > 0 ? 12.0f : 4.0f);
            car.throttle = 0;  // coasting into it: nothing but the contact can speed it up
            const float before = Worst::energy_of(car);
            Worst crash;
            for (int i = 0; i < 100; ++i) w.frames(1, 0.02f), crash.note(car);
            EXPECT_LT(crash.energy, before * 1.02f);
            EXPECT_LT(crash.highest, 2.0f);

            car.throttle = 1;
            w.frames(100, 0.02f);  // pushed against it
            if (car.transform().up().y < 0.7f) continue;  // the crash rolled it over
            Worst away;
            car.gear = -into;
            car.handbrake = 6;
            for (int i = 0; i < 200; ++i) w.frames(1, 0.02f), away.note(car);
            EXPECT_LT(away.speed, 1.1f * std::max(car.max_speed, car.max_reverse_speed) / 3.6f);
            EXPECT_LT(away.spin, 3.0f);
            EXPECT_GT(away.lowest_up, 0.7f);
            EXPECT_LT(away.highest, 1.2f);
            EXPECT_GT(glm::length(car.transform().position() - trunk), 2.0f);  // it got away
        }
    }
}

// Brushing past a trunk beside it: the trunk passes under the wheel's suspension
// ray, which must not take it for ground.
TEST(ContactRecovery, BrushingPastATrunkDoesNotLiftTheQuad) {
    for (float side : {0.8f, 0.9f, 1.0f, -0.9f}) {
        SCOPED_TRACE("side " + std::to_string(side));
        testing_support::TestWorld w;
        make_ground(w.world());
        tree(w.world(), {side, 0, 6});
        CarController& car = make_quad(w.world(), {0, 0, 0}, 0);
        w.frames(50, 0.02f);
        Worst worst;
        for (int gear : {1, -1}) {
            car.gear = gear;
            car.throttle = 1;
            car.handbrake = gear < 0 ? 6.0f : 0.0f;
            for (int i = 0; i < 200; ++i) {
                w.frames(1, 0.02f);
                worst.note(car);
            }
        }
        EXPECT_LT(worst.speed, 1.1f * car.max_speed / 3.6f);
        EXPECT_LT(worst.spin, 3.0f);
        EXPECT_GT(worst.lowest_up, 0.7f);
        EXPECT_LT(worst.highest, 1.2f);
    }
}

// Flat out at the walls, head on and glancing, light and heavy: it stays inside.
TEST(LevelBounds, VehiclesDrivenAtTheWallsStayInside) {
    for (float heading : {0.0f, 35.0f, 80.0f, 180.0f}) {
        for (bool quad : {true, false}) {
            SCOPED_TRACE("heading " + std::to_string(heading) + (quad ? " quad" : " van"));
            testing_support::TestWorld w;
            ASSERT_TRUE(w.load(R"({"objects": [
              {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [400, 1, 400]}]},
              {"name": "Bounds", "position": [0, 0, 20],
              "components": [{"class": "LevelBounds", "size": [60, 0, 100]}]}]})"));
            GameObject& o = w.object("Bounds");
            ASSERT_EQ(o.child_count(), 4u);
            const LevelBounds& bounds = *o.get_component<LevelBounds>();
            CarController& car = quad ? make_quad(w.world(), {0, 0, 0}, heading)
                                      : make_car(w.world(), "Van", "ambulance", {0, 0, 0}, euler_degrees({0, heading, 0}));
            w.frames(50, 0.02f);
            car.gear = 1;
            car.throttle = 1;
            for (int i = 0; i < 15 * 50; ++i) {
                w.frames(1, 0.02f);
                ASSERT_TRUE(bounds.contains(car.transform().position())) << i;
            }
            EXPECT_LT(car.transform().position().y, 3.0f);
            EXPECT_GT(car.transform().position().y, 0.0f);
        }
    }
}
