/*
 * Sends simulated taps through a CameraSwitch and checks which of two views ends up active. Each
 * test builds its own Views, which loads the scene and turns a world position into a pixel through
 * the tap camera, so the taps keep aiming at the objects if the scene is moved. A click or touch
 * then plays as two frames, press and release, and the test reads the active flags of both views,
 * cameraflag and the recorded hit.
 */
#include <gtest/gtest.h>

#include "game/cameras/camera_switch.h"
#include "platform/core/world.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The tap camera looks along +z at the switch, with a wall to its right and
// an empty sky above; a HUD panel can be shown over the switch.
const char* kScene = R"({"objects": [
  {"name": "Tap Camera", "components": [{"class": "Camera", "field_of_view": 60}]},
  {"name": "Switch", "position": [0, 0, 6], "components": [{"class": "BoxCollider", "size": [1, 1, 0.2]}]},
  {"name": "Wall", "position": [3, 0, 6], "components": [{"class": "BoxCollider", "size": [1, 3, 0.2]}]},
  {"name": "Outside", "active": true}, {"name": "Inside", "active": false},
  {"name": "View", "components": [{"class": "CameraSwitch", "camSwitch": "Switch", "outsidecamera": "Outside",
    "insidecamera": "Inside", "hcamera": {"object": "Tap Camera", "component": "Camera"}, "cameraflag": true}]},
  {"name": "HUD", "components": [{"class": "Canvas"}], "children": [
    {"name": "Panel", "active": false, "components": [{"class": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1]},
      {"class": "UiImage", "color": [0, 0, 0, 0.5]}]}]}
]})";

struct Views {
    TestWorld w;
    CameraSwitch* view = nullptr;
    Views() {
        // Set before the load and before any projection, because the pixel that screen_point
        // returns depends on the screen size.
        w->screen() = {800, 480};
        EXPECT_TRUE(w.load(kScene));
        view = w.object("View").get_component<CameraSwitch>();
        w.frames(2);
    }
    Vec2 screen_point(const char* object, Vec3 offset = Vec3(0)) {
        const Vec3 p = w.object("Tap Camera").get_component<Camera>()->world_to_screen_point(
            w.object(object).transform().position() + offset);
        return {p.x, p.y};
    }
    // Press and release need a frame each: the second click of a test counts as a new press just
    // because the button went up in between.
    void click(Vec2 at) {
        w->frame(1.0f / 60, [&](Input& in) {
            in.set_mouse_position(at);
            in.set_mouse_button(0, true);
        });
        w->frame(1.0f / 60, [&](Input& in) { in.set_mouse_button(0, false); });
    }
    void touch(Vec2 at) {
        w->frame(1.0f / 60, [&](Input& in) { in.touch_down(1, at); });
        w->frame(1.0f / 60, [&](Input& in) { in.touch_up(1, at); });
    }
    bool outside() { return w.object("Outside").active_self(); }
    bool inside() { return w.object("Inside").active_self(); }
};

}  // namespace

TEST(CameraSwitch, TapsOnTheSwitchFlipTheViewsAndTwoBringTheFirstBack) {
    Views v;
    v.click(v.screen_point("Switch"));
    EXPECT_TRUE(v.inside());
    EXPECT_FALSE(v.outside());
    EXPECT_FALSE(v.view->cameraflag);
    EXPECT_EQ(v.view->hit.get(), &v.w.object("Switch"));
    // The switch is 1 wide and high, so an offset of 0.3 is still inside its half size of 0.5.
    v.touch(v.screen_point("Switch", {0.3f, 0.3f, 0}));  // a finger counts as the pointer too
    EXPECT_FALSE(v.inside());
    EXPECT_TRUE(v.outside());
    EXPECT_TRUE(v.view->cameraflag);
}

TEST(CameraSwitch, TapsThatMissTheSwitchOrLandOnTheHudDoNothing) {
    Views v;
    struct Case {
        const char* what;
        Vec2 at;
        GameObject* hit;
    };
    // The order matters: the wall leaves itself in hit, so the null expected for the sky also
    // shows that a miss clears the earlier object. The sky point is at y 2.5, above the switch
    // (top 0.5) and the wall (top 1.5).
    const Case cases[] = {
        {"the wall", v.screen_point("Wall"), &v.w.object("Wall")},
        {"the sky", v.screen_point("Switch", {0, 2.5f, 0}), nullptr},
    };
    for (const Case& c : cases) {
        v.click(c.at);
        EXPECT_TRUE(v.outside()) << c.what;
        EXPECT_FALSE(v.inside()) << c.what;
        EXPECT_EQ(v.view->hit.get(), c.hit) << c.what;
    }
    // Held over the switch without a new press: nothing.
    v.w->frame(1.0f / 60, [&](Input& in) { in.set_mouse_position(v.screen_point("Switch")); });
    EXPECT_TRUE(v.outside());
    // A HUD panel over the switch takes the tap.
    v.w.object("HUD/Panel").set_active(true);
    v.click(v.screen_point("Switch"));
    EXPECT_TRUE(v.outside());
    // The same tap works once the panel is hidden, which proves that the panel, and not a bad aim,
    // stopped the one before.
    v.w.object("HUD/Panel").set_active(false);
    v.click(v.screen_point("Switch"));
    EXPECT_TRUE(v.inside());
}
