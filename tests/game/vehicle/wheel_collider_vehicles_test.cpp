/*
 * Runs Car and MoveWheels on real physics bodies loaded from scene text, and checks what they
 * write to their wheel colliders and wheel meshes. Car gets ready-made colliders from its scene
 * and is driven through input axis overrides. MoveWheels gets only meshes and builds the colliders
 * itself, so its tests run at least a frame before looking one up. The van's start height decides
 * whether its wheels stand on the ground or hang in the air.
 */
#include <gtest/gtest.h>

#include "game/vehicle/car.h"
#include "game/vehicle/move_wheels.h"
#include "platform/core/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "support/test_world.h"

using testing_support::TestWorld;
using namespace engine;

namespace {

// Flat ground and a 900 kg car with four wheel colliders and four wheel meshes.
const char* kCarScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [400, 1, 400]}]},
  {"name": "Roadster", "position": [0, 0.9, 0], "components": [
    {"class": "RigidBody", "mass": 900}, {"class": "BoxCollider", "center": [0, 0.3, 0], "size": [1.6, 0.5, 3.8]},
    {"class": "Car", "wheelColliders": ["./FL", "./FR", "./RL", "./RR"],
     "wheels": ["./FL Mesh", "./FR Mesh", "./RL Mesh", "./RR Mesh"]}],
   "children": [
    {"name": "FL", "position": [-0.8, 0, 1.3], "components": [{"class": "WheelCollider", "radius": 0.35, "suspension_distance": 0.3}]},
    {"name": "FR", "position": [0.8, 0, 1.3], "components": [{"class": "WheelCollider", "radius": 0.35, "suspension_distance": 0.3}]},
    {"name": "RL", "position": [-0.8, 0, -1.3], "components": [{"class": "WheelCollider", "radius": 0.35, "suspension_distance": 0.3}]},
    {"name": "RR", "position": [0.8, 0, -1.3], "components": [{"class": "WheelCollider", "radius": 0.35, "suspension_distance": 0.3}]},
    {"name": "FL Mesh", "position": [-0.8, 0, 1.3]}, {"name": "FR Mesh", "position": [0.8, 0, 1.3]},
    {"name": "RL Mesh", "position": [-0.8, 0, -1.3]}, {"name": "RR Mesh", "position": [0.8, 0, -1.3]}]}
]})";

// The car scene, already loaded and settled. Tests set axes through it, run frames on w, then read
// the colliders; torques and angles follow the axes only after a frame has run.
struct CarWorld {
    TestWorld w;
    Car* car = nullptr;
    CarWorld() {
        EXPECT_TRUE(w.load(kCarScene));
        car = w.object("Roadster").get_component<Car>();
        w.seconds(1);  // settle on the springs
    }
    WheelCollider& wheel(const char* name) { return *w.object(std::string("Roadster/") + name).get_component<WheelCollider>(); }
    // An override stays in force until it is replaced, so a held key needs one call. Passing
    // nullopt lifts it again.
    void axis(const char* name, std::optional<float> v) { w->input().set_axis_override(name, v); }
};

// A van whose wheel meshes (0.8 m tall) get their colliders from MoveWheels.
const char* kVanScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [400, 1, 400]}]},
  {"name": "Van", "position": [0, %Y%, 0], "components": [
    {"class": "RigidBody", "mass": 1000}, {"class": "BoxCollider", "center": [0, 0.8, 0], "size": [1.8, 1, 4]},
    {"class": "MoveWheels", "WheelsThatSteer": ["./Body/FL", "./Body/FR"], "WheelsWithoutSteer": ["./Body/RL", "./Body/RR"]}],
   "children": [{"name": "Body", "children": [
    {"name": "FL", "position": [-0.85, 0.4, 1.4], "components": [{"class": "MeshRenderer", "mesh": "box", "size": [0.3, 0.8, 0.8]}]},
    {"name": "FR", "position": [0.85, 0.4, 1.4], "components": [{"class": "MeshRenderer", "mesh": "box", "size": [0.3, 0.8, 0.8]}]},
    {"name": "RL", "position": [-0.85, 0.4, -1.4], "components": [{"class": "MeshRenderer", "mesh": "box", "size": [0.3, 0.8, 0.8]}]},
    {"name": "RR", "position": [0.85, 0.4, -1.4], "components": [{"class": "MeshRenderer", "mesh": "box", "size": [0.3, 0.8, 0.8]}]}]}]}
]})";

// The height is filled in as text before parsing, because %Y% is not valid JSON. The 3 is the
// length of that marker, which occurs once in the scene.
std::string van_at(float y) {
    std::string s = kVanScene;
    s.replace(s.find("%Y%"), 3, std::to_string(y));
    return s;
}

}  // namespace

TEST(Car, WithoutInputHoldsEveryTorqueAtZeroAndSteersStraight) {
    CarWorld c;
    c.w.seconds(1);
    for (const char* w : {"FL", "FR", "RL", "RR"}) {
        EXPECT_EQ(c.wheel(w).motor_torque, 0) << w;
        EXPECT_EQ(c.wheel(w).brake_torque, 0) << w;
        EXPECT_EQ(c.wheel(w).steer_angle, 0) << w;
    }
    // The car has stood for two seconds by now, one of them in CarWorld. Less than 5 cm of travel
    // shows that it does not creep on its springs.
    EXPECT_NEAR(c.w.object("Roadster").transform().position().z, 0, 0.05);
    // The scene gives no centre of mass, and the body's box is centred at y 0.3, so -1 can only
    // have been set at run time.
    EXPECT_EQ(c.w.object("Roadster").get_component<RigidBody>()->center_of_mass(), Vec3(0, -1, 0));
}

TEST(Car, RearWheelsDriveFrontWheelsSteerAndSpaceBrakesAllFour) {
    CarWorld c;
    c.axis("Vertical", 1);
    c.axis("Horizontal", -1);
    c.w.seconds(2);
    EXPECT_GT(c.wheel("RL").motor_torque, 0);
    // With the axis at 1 the torque is exactly power, so an exact comparison is right here.
    EXPECT_EQ(c.wheel("RR").motor_torque, c.car->power);
    EXPECT_EQ(c.wheel("FL").motor_torque, 0);
    EXPECT_FLOAT_EQ(c.wheel("FR").steer_angle, -20);
    EXPECT_EQ(c.wheel("RL").steer_angle, 0);
    // The mesh must show the collider's steering angle. Euler angles read back in 0..360, so -20
    // appears as 360 - 20 = 340.
    EXPECT_NEAR(c.w.object("Roadster/FL Mesh").transform().local_euler_angles().y, 340, 0.5);  // -20, as 0..360
    EXPECT_GT(c.w.object("Roadster").transform().position().z, 0.5) << c.w.object("Roadster").transform().position().x;
    EXPECT_GT(c.wheel("RL").rpm(), 10);

    c.axis("Jump", 1);  // space, throttle still held
    c.w.frames(1);
    for (const char* w : {"FL", "FR", "RL", "RR"}) {
        EXPECT_FLOAT_EQ(c.wheel(w).brake_torque, 90) << w;  // 0.1 x 900 kg
        // The Vertical axis is still 1, so this shows the brake overriding the throttle, not just
        // the absence of input.
        EXPECT_EQ(c.wheel(w).motor_torque, 0) << w;
    }
    c.axis("Jump", std::nullopt);
    // Vertical was never lifted, so one frame without Jump is enough for the drive to return and
    // the brake to drop to zero.
    c.w.frames(1);
    EXPECT_GT(c.wheel("RR").motor_torque, 0);
    EXPECT_EQ(c.wheel("RR").brake_torque, 0);
}

TEST(MoveWheels, EquipsEachMeshWithASizedColliderBesideIt) {
    TestWorld w;
    ASSERT_TRUE(w.load(van_at(0.6f)));
    // The colliders do not exist in the scene text; this frame lets MoveWheels create them.
    w.frames(1);
    auto* mw = w.object("Van").get_component<MoveWheels>();
    // Each entry pairs a mesh, first, with its collider, second. The sizes are asserted because
    // the lines below index into both lists.
    ASSERT_EQ(mw->_wheelsThatSteer.size(), 2u);
    ASSERT_EQ(mw->_wheelsWithoutSteer.size(), 2u);
    EXPECT_EQ(mw->_wheelsThatSteer[0].first->name(), "FL");
    EXPECT_EQ(mw->_wheelsWithoutSteer[1].first->name(), "RR");
    // The holder is named after the mesh plus "Collider" and is the mesh's sibling under Body, not
    // its child, so the mesh's own turning and moving cannot carry the collider along.
    GameObject& holder = w.object("Van/Body/FLCollider");
    const WheelCollider& fl = *holder.get_component<WheelCollider>();
    EXPECT_EQ(&fl, mw->_wheelsThatSteer[0].second.get());
    // Half the mesh's 0.8 m height.
    EXPECT_FLOAT_EQ(fl.radius, 0.4f);
    EXPECT_FLOAT_EQ(fl.suspension_distance, 0.6f);
    EXPECT_EQ(fl.center, Vec3(0, 0.39f, 0));
    EXPECT_FLOAT_EQ(fl.spring, 6000);
    EXPECT_FLOAT_EQ(fl.sideways_friction.stiffness, 1.9f);
    EXPECT_LT(glm::distance(holder.transform().local_position(), Vec3(-0.85f, 0.4f, 1.4f)), 1e-5f);
}

TEST(MoveWheels, GroundedMeshesSitOnTheGroundAndKeepTheirPlaceAcrossTheVan) {
    TestWorld w;
    ASSERT_TRUE(w.load(van_at(0.6f)));
    w.seconds(2);
    for (const char* name : {"FL", "RR"}) {
        GameObject& mesh = w.object(std::string("Van/Body/") + name);
        EXPECT_TRUE(mesh.transform().parent());
        const Vec3 p = mesh.transform().position();
        // The ground box is 1 m thick and centred at -0.5, so its top is at y 0 and a resting hub
        // sits at the 0.4 m radius.
        EXPECT_NEAR(p.y, 0.4f, 0.05f) << name;  // one radius above the ground
        // FL and RR sit at opposite corners with opposite signs, so the absolute values let one
        // check serve both. Suspension may move a mesh up and down, but not sideways or along the
        // van.
        EXPECT_NEAR(std::abs(mesh.transform().local_position().x), 0.85f, 1e-4) << name;
        EXPECT_NEAR(std::abs(mesh.transform().local_position().z), 1.4f, 1e-4) << name;
    }
}

TEST(MoveWheels, AWheelInTheAirKeepsItsPlaceAndOnlySpins) {
    TestWorld w;
    ASSERT_TRUE(w.load(van_at(30)));  // two seconds of falling
    w.frames(1);
    GameObject& rl = w.object("Van/Body/RL");
    const Vec3 before = rl.transform().local_position();
    auto& wheel = *w.object("Van/Body/RLCollider").get_component<WheelCollider>();
    // Set on the collider directly, so the wheel gains speed without any input axis.
    wheel.motor_torque = 50;
    const Quat turn_before = rl.transform().local_rotation();
    // From 30 m, half a second of falling covers little more than a metre, so the wheel is still
    // far from the ground.
    w.seconds(0.5);
    EXPECT_FALSE(wheel.is_grounded());
    EXPECT_GT(wheel.rpm(), 1);
    // Compared exactly: with no ground contact the mesh position must not be written with a new
    // value at all.
    EXPECT_EQ(rl.transform().local_position(), before);
    // The turn since the earlier reading, now times the inverse of before, must be more than 0.1
    // radian, about 6 degrees.
    EXPECT_GT(glm::angle(rl.transform().local_rotation() * glm::inverse(turn_before)), 0.1f);
}
