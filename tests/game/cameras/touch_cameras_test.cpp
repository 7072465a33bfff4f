/*
 * Feeds touches, mouse input and plain frames to the camera scripts and checks the field of view,
 * position or momentum that results. Input is given per frame through the frame helper, so a
 * gesture is a series of calls: one that puts the fingers down, then others that move or lift
 * them. Several expectations are frame counts or sums of per-frame steps, so adding or removing a
 * frame in a test changes its numbers. Most cases start in a new TestWorld so that no momentum or
 * touch carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/cameras/camera_shake.h"
#include "game/cameras/pinch_zoom_script.h"
#include "game/cameras/rotating_arround.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

constexpr float kDt = 1.0f / 60;

// An orbit camera 10 m from the car it turns around, level with it.
constexpr const char* kOrbitAtTen = R"({"objects": [{"name": "Car"}, {"name": "Orbit", "position": [0, 0, -10],
      "components": [{"class": "RotatingArround", "target": "Car"}]}]})";

void frame(TestWorld& w, const std::function<void(Input&)>& feed, float dt = kDt) { w->frame(dt, feed); }

// Where the ray under a screen point meets the ground (y = 0).
Vec3 ground_under(Camera& cam, Vec2 pixel) {
    // Solves origin.y + t * direction.y = 0 for t. The ray must not run level with the ground, or
    // this divides by zero; a camera looking straight down meets that.
    const Ray r = cam.screen_point_to_ray(pixel);
    return r.origin + r.direction * (-r.origin.y / r.direction.y);
}

}  // namespace

TEST(PinchZoomScript, PinchingWidensSpreadingNarrowsWithinTheLimits) {
    struct Case {
        float fov;
        float move;       // pixels each finger moves outwards this frame (negative: together)
        float slow_move;  // pixels finger 1 moves instead; 0 keeps it at `move`
        float speed;
        float want;
    };
    // The 70 and 45 limits are tested against the value before the step, which is why 69.5 may
    // still widen to 70.5 while 70 stays put. The 15 to 90 clamp applies to the result: with speed
    // 100, 60 would become 160 or -40. In the last two cases 0.01 pixels in 1/60 s is 0.6 pixels
    // per second, below the 1.5 needed, so the other finger's 10 pixels do not count.
    const Case cases[] = {
        {60, -10, 0, 1, 61},    {60, 10, 0, 1, 59},       // pinch widens, spread narrows
        {70, -10, 0, 1, 70},    {70, 10, 0, 1, 69},       // at 70 only narrowing
        {69.5f, -10, 0, 1, 70.5f},
        {45, 10, 0, 1, 45},     {45, -10, 0, 1, 46},      // at 45 only widening
        {60, -10, 0, 100, 90},  {60, 10, 0, 100, 15},     // clamped to 15..90
        {60, -10, 0.01f, 1, 60}, {60, 10, -0.01f, 1, 60}, // one finger below 1.5 pixels per second
    };
    for (const Case& c : cases) {
        TestWorld w;
        w.load(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "components": [{"class": "Camera"}]},
          {"name": "Zoom", "components": [{"class": "PinchZoomScript"}]}]})");
        Camera& cam = *w.object("Main Camera").get_component<Camera>();
        auto* zoom = w.object("Zoom").get_component<PinchZoomScript>();
        cam.field_of_view = c.fov;
        // Both fingers land in a frame of their own, so that the next frame has earlier positions
        // to measure the movement from.
        frame(w, [](Input& in) {
            in.touch_down(1, {600, 300});
            in.touch_down(2, {700, 300});
        });
        zoom->speed = c.speed;
        const float second = c.slow_move != 0 ? c.slow_move : c.move;
        frame(w, [&](Input& in) {
            in.touch_move(1, {600 - c.move, 300});
            in.touch_move(2, {700 + second, 300});
        });
        EXPECT_NEAR(cam.field_of_view, c.want, 1e-4f) << c.fov << " moving " << c.move << " speed " << c.speed;
        frame(w, {});  // fingers resting: nothing changes
        EXPECT_NEAR(cam.field_of_view, c.want, 1e-4f);
    }
}

TEST(ViewDrag, TheGroundUnderTheFingerStaysUnderItAndComesBackWithIt) {
    for (bool touch : {false, true}) {
        TestWorld w;
        w.load(R"({"objects": [{"name": "Top Camera", "tag": "MainCamera", "position": [3, 20, 4],
          "rotation": [90, 0, 0], "components": [{"class": "Camera", "field_of_view": 50}, {"class": "ViewDrag"}]}]})");
        Camera& cam = *w.object("Top Camera").get_component<Camera>();
        const Vec3 start = w.object("Top Camera").transform().position();
        // The path ends on the pixel where it began. The camera must then be back at its start, so
        // error that builds up over the drag would show.
        const Vec2 press{640, 360}, path[] = {{700, 400}, {900, 200}, {640, 360}};
        auto pointer = [&](Input& in, Vec2 p, bool down) {
            if (touch) down ? in.touch_down(7, p) : in.touch_move(7, p);
            else {
                in.set_mouse_position(p);
                // The button is set once and not released, so it stays held during the later
                // moves. A finger needs separate down and move calls under the same id.
                if (down) in.set_mouse_button(0, true);
            }
        };
        const Vec3 grabbed = ground_under(cam, press);
        frame(w, [&](Input& in) { pointer(in, press, true); });
        for (Vec2 p : path) {
            frame(w, [&](Input& in) { pointer(in, p, false); });
            const Vec3 under = ground_under(cam, p);
            EXPECT_NEAR(under.x, grabbed.x, 1e-3f) << (touch ? "touch" : "mouse");
            EXPECT_NEAR(under.z, grabbed.z, 1e-3f);
            EXPECT_NEAR(w.object("Top Camera").transform().position().y, start.y, 1e-4f);
        }
        const Vec3 back = w.object("Top Camera").transform().position();
        EXPECT_NEAR(glm::length(back - start), 0, 1e-4f);
    }
}

TEST(RotatingArround, AFlickDiesDownByAStepPerFrameToANeverEndingIdleTurn) {
    struct Case {
        float fps;
        float flick;        // degrees per second of momentum when the finger leaves
        int frames_to_idle;
        float idle;         // degrees per second afterwards
    };
    // A flick of 300 takes 30 frames at both 60 and 30 fps, so the slowing is counted in frames
    // and not in seconds. A flick of 900 needs 50 frames, not three times 30. The idle turn keeps
    // the direction of the flick, 2 or -2, and is in degrees per second at either rate.
    for (const Case c : {Case{60, 300, 30, 2}, Case{30, 300, 30, 2}, Case{60, -300, 30, -2}, Case{60, 900, 50, 2}}) {
        TestWorld w;
        w.load(R"({"objects": [{"name": "Car"}, {"name": "Orbit", "position": [0, 2, -10],
          "components": [{"class": "RotatingArround", "target": "Car"}]}]})");
        auto* orbit = w.object("Orbit").get_component<RotatingArround>();
        frame(w, {}, 1 / c.fps);
        orbit->touchXDistance = c.flick;
        int frames = 0;
        // The bound turns a momentum that fails to die down into a wrong count instead of an
        // endless loop.
        while (std::abs(orbit->touchXDistance) > orbit->MinRotationSpeed && frames < 1000) {
            frame(w, {}, 1 / c.fps);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames_to_idle) << c.fps << " " << c.flick;  // the same frames: half the time at 60
        const Vec3 before = w.object("Orbit").transform().position();
        for (int i = 0; i < static_cast<int>(c.fps); ++i) frame(w, {}, 1 / c.fps);
        const Vec3 after = w.object("Orbit").transform().position();
        // Both angles are measured around the car at the origin. The difference would be off by
        // 360 if the camera crossed the -z side during this second, where atan2 jumps between 180
        // and -180.
        const float turned = glm::degrees(std::atan2(after.x, after.z) - std::atan2(before.x, before.z));
        EXPECT_NEAR(orbit->RotationSpeed, c.idle, 1e-5f);
        EXPECT_NEAR(turned, c.idle, 0.05f) << "one second of idle turn";
        EXPECT_NEAR(after.y, 2, 1e-4f);
        EXPECT_NEAR(std::hypot(after.x, after.z), 10, 1e-3f);
    }
}

TEST(RotatingArround, AFingerTurnsItAndATapLeavesAPositiveIdleTurn) {
    TestWorld w;
    w.load(kOrbitAtTen);
    auto* orbit = w.object("Orbit").get_component<RotatingArround>();
    orbit->touchXDistance = -50;
    frame(w, [](Input& in) { in.touch_down(1, {100, 100}); });
    EXPECT_EQ(orbit->touchXDistance, 0);  // a new touch forgets the old flick
    frame(w, [](Input& in) { in.touch_move(1, {112, 103}); });
    EXPECT_FLOAT_EQ(orbit->touchXDistance, 24);  // 12 pixels x touchSpeed 2
    EXPECT_FLOAT_EQ(orbit->touchDeltaPosition.x, 24);
    // The window share is taken from the raw 12 and 3 pixels, without touchSpeed. No screen size
    // is set in this test, so the figures rely on the world's default of 1024 by 768.
    EXPECT_FLOAT_EQ(orbit->touchDeltaPositionWindowPercentage.x, 12.0f / 1024);
    EXPECT_FLOAT_EQ(orbit->touchDeltaPositionWindowPercentage.y, 3.0f / 768);

    TestWorld tap;
    tap.load(kOrbitAtTen);
    auto* o = tap.object("Orbit").get_component<RotatingArround>();
    // Starts negative on purpose: the touch wipes the -40, and with no momentum left the idle turn
    // comes out as +2 and not -2.
    o->touchXDistance = -40;
    frame(tap, [](Input& in) { in.touch_down(1, {100, 100}); });
    frame(tap, [](Input& in) { in.touch_up(1, {100, 100}); });
    frame(tap, {});
    frame(tap, {});
    EXPECT_FLOAT_EQ(o->touchXDistance, 2);
    EXPECT_FLOAT_EQ(o->RotationSpeed, 2);
}

TEST(SceneEffects, ShakeFlyLightAndFog) {
    TestWorld w;
    w.load(R"({"objects": [
      {"name": "Rig", "children": [{"name": "Cam", "position": [1, 2, 3], "rotation": [10, 20, 0],
        "components": [{"class": "cameraShake"}]}]},
      {"name": "Flyer", "rotation": [0, 90, 0], "components": [{"class": "CameraFlyScript"}]},
      {"name": "Lamp", "components": [{"class": "Light", "intensity": 2}, {"class": "Lightcontrol"}]},
      {"name": "Haze", "components": [{"class": "Fog"}]}]})");
    Transform& cam = w.object("Rig/Cam").transform();
    auto* shake = w.object("Rig/Cam").get_component<cameraShake>();
    const Vec3 pos = cam.local_position();
    const Quat rot = cam.local_rotation();
    shake->Shake();
    w.frames(10);
    EXPECT_GT(glm::length(cam.local_position() - pos), 0);
    // The camera is off its place at this moment, so taking the origin anew would leave it
    // displaced for good. A full shake ends between 50 and 52 frames after the call; without the
    // refill this one would be over about 40 frames from here.
    shake->Shake();  // strength back to full, around the first origin
    EXPECT_EQ(shake->originPosition, pos);
    w.frames(50);
    EXPECT_TRUE(shake->shaking);
    w.frames(2);
    EXPECT_FALSE(shake->shaking);
    EXPECT_TRUE(w.logged("stopped shaking"));
    EXPECT_EQ(cam.local_position(), pos);
    EXPECT_EQ(cam.local_rotation(), rot);

    const Vec3 flown = w.object("Flyer").transform().position();
    // 62 is the sum of the 10, 50 and 2 frames run above; the lamp's expected value below counts
    // the same frames.
    EXPECT_NEAR(flown.x, 2 * 62 * kDt, 1e-3f);  // Speed 2 along its forward (+x after the turn)
    EXPECT_NEAR(flown.z, 0, 1e-4f);

    auto* lamp = w.object("Lamp").get_component<Light>();
    EXPECT_NEAR(lamp->intensity, 62 * 0.001f, 1e-4f);  // from 0, not from 2
    // At 0.001 per frame the 962 frames so far would give 0.962, so the light has to stop at 0.9.
    // The tolerance allows it to end one step past that, and the further 100 frames show that it
    // stays there.
    w.frames(900);
    EXPECT_NEAR(lamp->intensity, 0.9f, 0.0015f);
    w.frames(100);
    EXPECT_NEAR(lamp->intensity, 0.9f, 0.0015f);

    const RenderSettings& s = RenderSettings::current(w.world());
    EXPECT_TRUE(s.fog);
    EXPECT_FLOAT_EQ(s.fog_density, 0.03f);
    EXPECT_EQ(s.fog_color, (Color{0.8f, 0.85f, 0, 1}));
    EXPECT_EQ(s.ambient_light, (Color{0.8f, 0.85f, 0, 1}));
}
