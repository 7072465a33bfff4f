/*
 * Checks the camera's projection arithmetic on plain values, with no scene or window. camera_at()
 * makes a camera for an 800 by 600 screen, and the tests send points to the screen, back to the
 * world and out again as picking rays. Expected values come from simple geometry or from the
 * camera's own axes, so a flipped axis or a wrong half-size shows up as a wrong pixel.
 */
#include <gtest/gtest.h>

#include "platform/render/camera_math.h"

using namespace engine;

namespace {

void expect_near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The viewport, field of view, size and clip planes keep their defaults, so a test that depends on
// one of them sets it on the returned copy.
CameraMath camera_at(Vec3 position, Vec3 euler, bool ortho = false) {
    CameraMath c;
    c.position = position;
    c.rotation = euler_degrees(euler);
    c.orthographic = ortho;
    c.screen_size = {800, 600};
    return c;
}

}  // namespace

TEST(CameraMath, CentreRayGoesAlongForward) {
    for (bool ortho : {false, true}) {
        // The angles include a turn beyond 180 degrees and a roll, so a mix-up of rotation order
        // cannot pass by symmetry.
        for (Vec3 euler : {Vec3(0), Vec3(0, 90, 0), Vec3(30, -45, 0), Vec3(-80, 200, 15)}) {
            const CameraMath cam = camera_at({3, 2, -7}, euler, ortho);
            const Ray ray = cam.screen_point_to_ray({400, 300});
            expect_near(ray.direction, cam.forward());
            // It starts on the near plane, straight ahead.
            expect_near(ray.origin, cam.position + cam.forward() * cam.near_plane);
        }
    }
}

TEST(CameraMath, ScreenFollowsTheEngineAxes) {
    const CameraMath cam = camera_at({0, 0, 0}, Vec3(0));
    // x and y are pixels, while z is the distance ahead of the camera, here 10.
    const Vec3 ahead = cam.world_to_screen({0, 0, 10});
    expect_near(ahead, {400, 300, 10});
    // +x is right and +y is up on screen; pixels count from the bottom-left.
    EXPECT_GT(cam.world_to_screen({1, 0, 10}).x, 400);
    EXPECT_GT(cam.world_to_screen({0, 1, 10}).y, 300);
    // Behind the camera has negative distance.
    EXPECT_LT(cam.world_to_screen({0, 0, -5}).z, 0);
    // A camera turned round sees +x on its left.
    const CameraMath back = camera_at({0, 0, 0}, {0, 180, 0});
    EXPECT_LT(back.world_to_screen({1, 0, -10}).x, 400);
}

TEST(CameraMath, PerspectiveFrustumEdges) {
    CameraMath cam = camera_at({0, 0, 0}, Vec3(0));
    cam.fov_y_degrees = 90;  // top edge at 45 degrees
    EXPECT_NEAR(cam.world_to_screen({0, 10, 10}).y, 600, 0.5f);
    EXPECT_NEAR(cam.world_to_screen({0, -10, 10}).y, 0, 0.5f);
    // The view is wider than it is high by 4:3, so 10 ahead the right edge is at 10 · 4/3 = 13.33,
    // where the top edge is at 10.
    const float aspect = 800.0f / 600.0f;
    EXPECT_NEAR(cam.world_to_screen({10 * aspect, 0, 10}).x, 800, 0.5f);
}

TEST(CameraMath, OrthographicSizeIsHalfHeight) {
    CameraMath cam = camera_at({0, 0, -50}, Vec3(0), true);
    cam.size = 4;
    // Half the height is 4 units, so y = 4 lands on the top row at 50 and at 150 units from the
    // camera alike.
    EXPECT_NEAR(cam.world_to_screen({0, 4, 0}).y, 600, 0.5f);
    EXPECT_NEAR(cam.world_to_screen({0, 4, 100}).y, 600, 0.5f);  // no perspective shrink
    const Ray edge = cam.screen_point_to_ray({800, 0});
    expect_near(edge.direction, {0, 0, 1});
}

TEST(CameraMath, ScreenAndWorldRoundTrip) {
    struct Case {
        bool ortho;
        Rect viewport;
        Vec3 euler;
    };
    const Case cases[] = {
        {false, {0, 0, 1, 1}, {10, 30, 0}},
        {true, {0, 0, 1, 1}, {45, 0, 0}},
        {false, {0.5f, 0.25f, 0.5f, 0.5f}, {-20, 120, 5}},  // a corner viewport
        {true, {0.1f, 0.1f, 0.3f, 0.8f}, {0, -60, 0}},
    };
    for (const Case& c : cases) {
        CameraMath cam = camera_at({5, 3, -2}, c.euler, c.ortho);
        cam.viewport = c.viewport;
        for (Vec3 local : {Vec3(0, 0, 5), Vec3(1, -0.5f, 12), Vec3(-2, 1, 30)}) {
            // Built from the position and rotation alone, without the view matrix, so the expected
            // point does not depend on the code being tested.
            const Vec3 world = cam.position + cam.rotation * local;
            const Vec3 screen = cam.world_to_screen(world);
            // The distance is measured along forward, not along the line to the point: (-2, 1, 30)
            // must give 30, not its length of 30.08.
            EXPECT_NEAR(screen.z, local.z, 1e-3f);
            // A small error in the pixel grows with distance, so the tolerance does too: 0.01 at 5
            // units, 0.06 at 30.
            expect_near(cam.screen_to_world(screen), world, 2e-3f * local.z);
            // The picking ray through that pixel passes through the point.
            const Ray ray = cam.screen_point_to_ray(Vec2(screen));
            const Vec3 to_point = world - ray.origin;
            expect_near(glm::normalize(to_point), ray.direction, 1e-3f);
        }
        // The viewport's centre pixel looks straight ahead.
        const Rect px = cam.pixel_rect();
        // For the corner viewport the rectangle is 400, 150, 400, 300, so its centre is pixel
        // (600, 300), not the middle of the screen.
        expect_near(cam.screen_point_to_ray({px.x + px.w / 2, px.y + px.h / 2}).direction, cam.forward());
    }
}

TEST(CameraMath, ViewMatrixPutsWhatIsAheadDownMinusZ) {
    const Mat4 view = view_matrix({1, 2, 3}, euler_degrees({0, 90, 0}));
    const Vec4 ahead = view * Vec4(11, 2, 3, 1);  // 10 m along the camera's forward (+x)
    // View space looks down -z, so a point 10 ahead has z = -10, the opposite sign to the distance
    // world_to_screen() reports.
    EXPECT_NEAR(ahead.z, -10, 1e-4f);
    EXPECT_NEAR(ahead.x, 0, 1e-4f);
    // Degenerate inputs give finite matrices.
    const Mat4 p = perspective_projection(0, 0, 0, 0);
    // With zero angle, aspect and clip planes the usual formula divides by zero, so each of the 16
    // entries is checked.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
}
