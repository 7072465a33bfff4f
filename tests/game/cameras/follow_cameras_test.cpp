/*
 * Runs the follow cameras frame by frame and compares their pose with values worked out by hand.
 * The first test covers the angle easing by itself and then inside a running SmoothFollow. The
 * others cover cameras whose target is absent, the pivot view, and the switch that pins a camera
 * to an inside point while its follow component is off.
 */
#include <gtest/gtest.h>

#include "game/cameras/boat_smooth_follow.h"
#include "game/cameras/pivotrotate.h"
#include "game/cameras/smooth_follow.h"
#include "game/cameras/smooth_follow_on_off.h"
#include "support/test_world.h"

using testing_support::TestWorld;

TEST(FollowStep, HeadingEasesTheShortWayAndDistanceIsExact) {
    // The turn from 350 to 10 is +20, so half of it gives 360: the result is not wrapped back to
    // 0.
    EXPECT_FLOAT_EQ(lerp_angle(350, 10, 0.5f), 360);  // through 0, not through 180
    EXPECT_FLOAT_EQ(lerp_angle(10, 350, 0.5f), 0);
    EXPECT_FLOAT_EQ(lerp_angle(0, 90, 2.0f), 90);     // the factor is clamped

    TestWorld w;
    w.load(R"({"objects": [{"name": "Truck"},
      {"name": "Camera", "position": [0, 5, -10], "components": [{"class": "SmoothFollow", "target": "Truck"}]}]})");
    w.frames(2);
    engine::Transform& cam = w.object("Camera").transform();
    engine::Transform& truck = w.object("Truck").transform();
    truck.set_euler_angles({0, 90, 0});
    // After n frames the heading is 90 * (1 - 0.95^n), which passes 45 once 0.95^n drops below
    // 0.5, at n = 14. The limit of 100 makes a camera that does not turn fail the count instead of
    // looping forever.
    int frames = 0;
    while (cam.euler_angles().y < 45 && frames < 100) {
        w.frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 14, 1);  // 0.05 of the remaining turn per frame
    const engine::Vec3 d = cam.position() - truck.position();
    EXPECT_NEAR(std::hypot(d.x, d.z), 10, 1e-3);
    EXPECT_NEAR(glm::dot(cam.forward(), glm::normalize(-d)), 1, 1e-4);  // looks at the truck
}

TEST(FollowStep, NothingToFollowLeavesTheCameraWhereItIs) {
    TestWorld w;
    // The stored name matches no object here, although a "boat2" exists, so the boat camera has
    // nothing to follow.
    w->settings().set_string("selected_car", "boat7");
    w.load(R"({"objects": [{"name": "Camera", "position": [1, 2, 3], "components": [{"class": "SmoothFollow"}]},
      {"name": "Boat Camera", "position": [4, 5, 6], "components": [{"class": "boat.SmoothFollow"}]},
      {"name": "boat2"}]})");
    w.frames(3);
    EXPECT_EQ(w.object("Camera").transform().position(), engine::Vec3(1, 2, 3));
    EXPECT_EQ(w.object("Boat Camera").transform().position(), engine::Vec3(4, 5, 6));
    // A switch targets "boat2" for one frame, then the stored name wins again and there is none.
    w.object("Boat Camera").get_component<boat::SmoothFollow>()->CameraSwitch1();
    w.frames(1);
    EXPECT_EQ(w.object("Boat Camera").transform().position(), engine::Vec3(4, 5, 6));
}

TEST(CameraViews, PivotAndInsidePin) {
    TestWorld w;
    w.load(R"({"objects": [{"name": "Pivot", "components": [{"class": "Pivotrotate"}]},
      {"name": "MC", "components": [{"class": "SmoothFollow"}]}, {"name": "Inside", "position": [2, 1, 0]},
      {"name": "Switch", "components": [{"class": "SmoothFollowOnOff", "MC": "MC", "Inside": "Inside"}]}]})");
    auto* pivot = w.object("Pivot").get_component<Pivotrotate>();
    pivot->SetcameraFlag();
    pivot->SetCameraSlightRight();
    // The yaw of -165 reads back as 195, since the angle comes out in the 0 to 360 range.
    EXPECT_NEAR(w.object("Pivot").transform().local_euler_angles().y, 360 - 165, 1e-3);
    auto* pin = w.object("Switch").get_component<SmoothFollowOnOff>();
    w.frames(1);  // its start clears the pin
    pin->DisableSmoothFollow();
    w.frames(1);
    EXPECT_FALSE(w.object("MC").get_component<SmoothFollow>()->enabled());
    EXPECT_EQ(w.object("MC").transform().position(), engine::Vec3(2, 1, 0));
    // Takes effect within the call: the follow component is enabled again without another frame.
    pin->EnableSmoothFollow();
    EXPECT_TRUE(w.object("MC").get_component<SmoothFollow>()->enabled());
}
