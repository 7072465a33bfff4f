#include <gtest/gtest.h>

#include <cmath>

#include "game/cameras/camera_collision.h"
#include "platform/physics/rigid_body.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// A truck at the origin facing +z, its follow camera 10 m behind and 5 m up, and
// a wall across the way 5 m behind the truck. The sweep starts inside the truck.
constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [100, 1, 100]}]},
  {"name": "Truck", "position": [0, 0.5, 0], "components": [
    {"class": "RigidBody", "mass": 2000, "use_gravity": false, "is_kinematic": true},
    {"class": "BoxCollider", "size": [2, 4, 5]}]},
  {"name": "Wall", "position": [0, 3, -5], "components": [{"class": "BoxCollider", "size": [20, 6, 0.5]}]},
  {"name": "Camera", "position": [0, 5.5, -10], "components": [
    {"class": "SmoothFollow", "target": "Truck", "distance": 10, "height": 5},
    {"class": "CameraCollision"}]}]})";

float behind(TestWorld& w) { return -w.object("Camera").transform().position().z; }

}  // namespace

TEST(CameraCollision, AWallBetweenPullsTheCameraInFrontOfItAndClearWayLetsItBackOut) {
    TestWorld w;
    ASSERT_TRUE(w.load(kScene));
    w.frames(3);
    engine::Transform& cam = w.object("Camera").transform();
    const engine::Vec3 truck = w.object("Truck").transform().position();
    // In front of the wall (its near face is at z -4.75), still looking at the truck.
    EXPECT_LT(behind(w), 4.75f - 0.3f);
    EXPECT_GT(behind(w), 0.5f);
    EXPECT_NEAR(glm::dot(cam.forward(), glm::normalize(truck - cam.position())), 1, 1e-4);
    // Held there while the wall stands: no creeping back through it.
    w.frames(60);
    EXPECT_LT(behind(w), 4.45f);

    w.object("Wall").set_active(false);
    w.frames(1);
    EXPECT_LT(behind(w), 5.0f);  // eases out, does not jump
    w.seconds(3);
    EXPECT_NEAR(behind(w), 10, 1e-3);
    // The follow step kept its own state throughout: the height is the follow's.
    EXPECT_NEAR(cam.position().y, truck.y + 5, 1e-3);
}

TEST(CameraCollision, TheFollowedVehicleItselfAndAClearViewLeaveTheCameraAlone) {
    TestWorld w;
    ASSERT_TRUE(w.load(kScene));
    w.object("Wall").set_active(false);
    w.frames(3);
    auto* collision = w.object("Camera").get_component<CameraCollision>();
    EXPECT_FALSE(collision->pulled_in());
    EXPECT_NEAR(behind(w), 10, 1e-3);
    // Without a follow target it does nothing.
    TestWorld lone;
    ASSERT_TRUE(lone.load(R"({"objects": [{"name": "Camera", "position": [1, 2, 3], "components": [
      {"class": "CameraCollision"}]}]})"));
    lone.frames(3);
    EXPECT_EQ(lone.object("Camera").transform().position(), engine::Vec3(1, 2, 3));
}

// Headless nobody sees the view: no cast and no pull-in, but what the cast did
// for the rest of the frame stays: a body made kinematic reads as such at once.
TEST(CameraCollision, HeadlessItLeavesTheViewButStillBringsThePhysicsWorldUpToDate) {
    TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [
      {"name": "Truck", "position": [0, 0.5, 0], "components": [
        {"class": "RigidBody", "mass": 2000, "use_gravity": false}, {"class": "BoxCollider", "size": [2, 4, 5]}]},
      {"name": "Wall", "position": [0, 3, -5], "components": [{"class": "BoxCollider", "size": [20, 6, 0.5]}]},
      {"name": "Camera", "position": [0, 5.5, -10], "components": [
        {"class": "SmoothFollow", "target": "Truck", "distance": 10, "height": 5},
        {"class": "CameraCollision"}]}]})"));
    w->set_presenting(false);
    auto* truck = w.object("Truck").get_component<engine::RigidBody>();
    truck->set_velocity({0, 0, 5});
    w.frames(3);
    EXPECT_FALSE(w.object("Camera").get_component<CameraCollision>()->pulled_in());
    EXPECT_EQ(w.object("Camera").transform().position(), engine::Vec3(0, 5.5f, -10));
    ASSERT_GT(truck->velocity().z, 4);
    w->run_fixed_steps();
    truck->set_kinematic(true);
    w->run_updates();
    w->run_late_updates();
    EXPECT_EQ(truck->velocity(), engine::Vec3(0));
}

// A vehicle backed up to a building: however near the wall stands, the camera
// stays on the vehicle's side of it (in front of its near face), never inside.
TEST(CameraCollision, AWallCloserThanTheNearestReachStillKeepsTheCameraOutOfIt) {
    struct Case {
        float near_face;  // z of the wall's face towards the truck, metres behind its centre
    };
    for (Case c : {Case{-0.3f}, Case{-0.8f}, Case{-1.4f}, Case{-2.5f}}) {
        TestWorld w;
        const float thickness = 3;
        const std::string scene = std::string(R"({"objects": [
          {"name": "Truck", "position": [0, 0.5, 0], "components": [
            {"class": "RigidBody", "mass": 2000, "use_gravity": false, "is_kinematic": true},
            {"class": "BoxCollider", "size": [2, 1, 0.4]}]},
          {"name": "Wall", "position": [0, 5, )") + std::to_string(c.near_face - thickness / 2) +
                                  R"(], "components": [{"class": "BoxCollider", "size": [20, 10, 3]}]},
          {"name": "Camera", "position": [0, 5.5, -10], "components": [
            {"class": "SmoothFollow", "target": "Truck", "distance": 10, "height": 5},
            {"class": "CameraCollision"}]}]})";
        ASSERT_TRUE(w.load(scene));
        w.frames(3);
        EXPECT_GT(w.object("Camera").transform().position().z, c.near_face) << c.near_face;
    }
}

// Backed against a fence, the pulled-in camera rises to look down over the
// vehicle rather than from inside it, but never into what is overhead.
TEST(CameraCollision, PulledInCloseItRisesOverTheVehicleUnderWhatIsAbove) {
    struct Case {
        const char* name;
        bool roof;            // a slab 6 m up over the truck's rear
        float lowest, highest;  // where the camera's height must end, metres
    };
    for (const Case& c : {Case{"open sky", false, 2.5f + 0.4f, 100}, Case{"under a roof", true, 0, 6 - 0.4f}}) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        const std::string roof = c.roof ? R"(, {"name": "Roof", "position": [0, 6.5, -2], "components": [
            {"class": "BoxCollider", "size": [20, 1, 3]}]})" : "";
        ASSERT_TRUE(w.load(std::string(R"({"objects": [
          {"name": "Truck", "position": [0, 0.5, 0], "components": [
            {"class": "RigidBody", "mass": 2000, "use_gravity": false, "is_kinematic": true},
            {"class": "BoxCollider", "size": [2, 4, 5]}]},
          {"name": "Fence", "position": [0, 1.5, -3], "components": [{"class": "BoxCollider", "size": [20, 3, 0.4]}]},
          {"name": "Camera", "position": [0, 5.5, -10], "components": [
            {"class": "SmoothFollow", "target": "Truck", "distance": 10, "height": 5},
            {"class": "CameraCollision"}]})") + roof + "]}"));
        w.frames(3);
        const engine::Vec3 cam = w.object("Camera").transform().position();
        EXPECT_GT(cam.z, -2.8f);  // on the truck's side of the fence
        EXPECT_GT(cam.y, c.lowest);
        EXPECT_LT(cam.y, c.highest);
    }
}
