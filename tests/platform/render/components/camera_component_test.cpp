// Camera components without a window: their maths against World::screen()
// and the main-camera lookup the game's scripts lean on.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

void expect_near(Vec3 a, Vec3 b, float eps = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraComponent : public ::testing::Test {
protected:
    // Runs before each test, so the cameras start from a known screen size; a test may overwrite
    // it later to act as a resize.
    void SetUp() override { w->screen() = {800, 600}; }
    // Makes a new object for each camera. With the default tag it is not a candidate for
    // Camera::main(), so a test that needs a main camera must pass "MainCamera". The reference is
    // good only until the object is destroyed.
    Camera& camera_at(const char* name, Vec3 position, Vec3 euler, const char* tag = "Untagged") {
        GameObject& o = w->create_object(name);
        o.set_tag(tag);
        o.transform().set_position(position);
        o.transform().set_euler_angles(euler);
        return o.add_component<Camera>();
    }
    TestWorld w;
};

}  // namespace

TEST_F(CameraComponent, PointStraightAheadIsTheViewportCentre) {
    struct Case {
        Vec3 position, euler;
        bool ortho;
        Rect viewport;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}},
        {{3, 2, -7}, {30, -45, 0}, false, {0, 0, 1, 1}},
        {{0, 10, 0}, {90, 0, 0}, true, {0, 0, 1, 1}},
        {{-5, 1, 4}, {10, 200, 15}, false, {0.5f, 0, 0.5f, 0.5f}},  // a quarter at the bottom right
    };
    for (const Case& c : cases) {
        Camera& cam = camera_at("Cam", c.position, c.euler);
        cam.orthographic = c.ortho;
        cam.viewport = c.viewport;
        const Vec3 ahead = c.position + cam.transform().forward() * 25.0f;
        const Vec3 s = cam.world_to_screen_point(ahead);
        // The expected pixel comes from the camera's own rectangle. For the quarter viewport that
        // is 400, 0, 400, 300, so the point must land on (600, 150).
        const Rect r = cam.pixel_rect();
        expect_near(s, {r.x + r.w / 2, r.y + r.h / 2, 25});
        // Back from the screen to the same point, and a ray through the pixel passes it.
        expect_near(cam.screen_to_world_point(s), ahead);
        const Ray ray = cam.screen_point_to_ray(Vec2(s));
        // The dot product gives how far along the ray the point lies. Stepping that far reaches
        // the point only if the ray passes through it; otherwise it ends at the nearest spot
        // beside it.
        expect_near(ray.point_at(glm::dot(ahead - ray.origin, ray.direction)), ahead);
        // The frame after destroy() lets the removal take effect before the next case makes
        // another object named "Cam".
        w->destroy(cam.game_object());
        w.frames(1);
    }
}

TEST_F(CameraComponent, ScreenFollowsTheWorldScreenAndTheViewport) {
    Camera& cam = camera_at("Cam", {0, 0, 0}, {0, 0, 0});
    cam.field_of_view = 90;  // top edge at 45 degrees
    EXPECT_EQ(cam.pixel_width(), 800);
    EXPECT_EQ(cam.pixel_height(), 600);
    EXPECT_NEAR(cam.world_to_screen_point({0, 10, 10}).y, 600, 0.5f);
    EXPECT_GT(cam.world_to_screen_point({1, 0, 10}).x, 400);  // +x is right on screen
    EXPECT_NEAR(cam.world_to_viewport_point({0, 0, 10}).x, 0.5f, 1e-4f);

    // The camera exists already, so its size has to be worked out from the world's screen on each
    // query rather than kept from its creation.
    w->screen() = {1920, 1080};  // the window was resized
    cam.viewport = {0, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(cam.pixel_width(), 960);
    EXPECT_EQ(cam.pixel_height(), 540);
    EXPECT_NEAR(cam.aspect(), 16.0f / 9.0f, 1e-4f);
    // The rectangle starts at y = 540 and is 960 by 540, so its centre is (480, 540 + 270). Screen
    // points count from the window's corner, not the viewport's.
    expect_near(cam.world_to_screen_point({0, 0, 10}), {480, 810, 10});
}

TEST_F(CameraComponent, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::main(w.world()), nullptr);
    // Stays enabled to the end, so it appears in Camera::all(), but its tag must keep it from
    // being returned as the main camera even when it is the only one left.
    Camera& hud = camera_at("HUD", {0, 0, 0}, {0, 0, 0}, "HUDCamera");
    Camera& outside = camera_at("Outside", {0, 0, 0}, {0, 0, 0}, "MainCamera");
    Camera& inside = camera_at("Inside", {0, 0, 0}, {0, 0, 0}, "MainCamera");
    inside.set_enabled(false);
    EXPECT_EQ(Camera::main(w.world()), &outside);

    // The game switches views by enabling one camera and disabling the other.
    outside.set_enabled(false);
    inside.set_enabled(true);
    EXPECT_EQ(Camera::main(w.world()), &inside);
    // The component itself is still enabled; an inactive object alone is enough to take its camera
    // out of both lookups.
    inside.game_object().set_active(false);
    EXPECT_EQ(Camera::main(w.world()), nullptr);
    EXPECT_EQ(Camera::all(w.world()), (std::vector<Camera*>{&hud}));
    outside.set_enabled(true);
    // The order is that of creation, not of enabling. "Inside" is still left out because its
    // object is inactive.
    EXPECT_EQ(Camera::all(w.world()), (std::vector<Camera*>{&hud, &outside}));
    w->destroy(outside.game_object());
    w.frames(1);
    // Neither remaining camera qualifies: "HUD" has another tag and "Inside" is on an inactive
    // object.
    EXPECT_EQ(Camera::main(w.world()), nullptr);
}

TEST_F(CameraComponent, SceneFieldsAndBadValues) {
    ASSERT_TRUE(w.load(R"({"objects": [
      {"name": "Top", "tag": "MainCamera", "position": [0, 20, 0], "rotation": [90, 0, 0],
       "components": [{"class": "Camera", "orthographic": true, "orthographic_size": 10,
                       "viewport": [0, 0, 0.5, 1], "clear": "depth", "depth": 2, "culling_mask": 5}]},
      {"name": "Odd", "components": [{"class": "Camera", "clear": "skybox", "viewport": [0, 0, 1]}]}
    ]})"));
    // Pitched by 90 degrees, this camera looks straight down and screen up is world +z, which is
    // why z = 10 is the top edge below.
    Camera* top = Camera::main(w.world());
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->clear, ClearMode::depth_only);
    // 5 is binary 101, so bits 0 and 2 of the mask are set.
    EXPECT_EQ(top->culling_mask, 5u);
    EXPECT_EQ(top->view({800, 600}).depth, 2);
    // Ten metres up on screen is the top edge of an orthographic size of 10.
    EXPECT_NEAR(top->world_to_screen_point({0, 0, 10}).y, 600, 0.5f);
    // Bad values do not stop the load. Three numbers for the viewport are refused as a whole,
    // leaving the full screen instead of a half-filled rectangle, and the unknown clear mode
    // leaves colour.
    const Camera* odd = w.object("Odd").get_component<Camera>();
    EXPECT_EQ(odd->clear, ClearMode::color);
    EXPECT_EQ(odd->viewport, (Rect{0, 0, 1, 1}));
    EXPECT_TRUE(w.logged("Camera on 'Odd': clear 'skybox'"));
    EXPECT_TRUE(w.logged("Camera on 'Odd': viewport needs [x, y, w, h]"));
}
