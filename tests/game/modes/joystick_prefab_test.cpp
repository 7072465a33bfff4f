/*
 * Loads the Joystick prefab from the farm content under a canvas and checks its layout against the
 * rider's pace limits, then its wiring to touch and to the Attack and Jump buttons. Placed builds
 * the scene, points the prefab's rider at a cow and gives the cow the two action clips. The layout
 * test compares anchors in screen fractions, while the input test converts them to pixels for a
 * 1280 x 720 screen.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/modes/player_joy_stick_mouse.h"
#include "game/state/static_variables.h"
#include "platform/anim/animation.h"
#include "platform/core/content.h"
#include "platform/core/input.h"
#include "platform/core/probes.h"
#include "platform/ui/ui_pointer_events.h"
#include "platform/ui/ui_rect.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// The farm game's joystick prefab under a canvas, walking a cow, on a 16:9 screen.
struct Placed {
    testing_support::TestWorld w;
    PlayerJoyStickMouse* rider = nullptr;

    Placed() {
        StaticVariables::restore_start_values();
        auto content = std::make_shared<Content>();
        std::string why;
        EXPECT_TRUE(content->open(SNOWPLOW_SOURCE_DIR "/content/farm", why)) << why;
        w->scenes().set_content(content);
        EXPECT_TRUE(w->scenes().load_text(R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [100, 1, 100]}]},
  {"name": "Cow", "tag": "Cow", "components": [{"class": "CharacterController"}, {"class": "Animation"}],
   "children": [{"name": "Body"}]},
  {"name": "HUD", "components": [{"class": "Canvas"}], "children": [
    {"prefab": "Joystick", "overrides": {"Joystick": {"PlayerJoyStickMouse": {"player": "Cow"}}}}]}
]})",
                                          "placed.json", "Level01"));
        rider = w.object("HUD/Joystick Controls/Joystick").get_component<PlayerJoyStickMouse>();
        auto* anim = w.object("Cow").get_component<Animation>();
        for (auto [name, length] : {std::pair{"attack", 1.0f}, {"Jump", 0.8f}}) {
            AnimationClip c;
            c.name = name;
            c.length = length;
            // The scale is 1 at both keys, so the clip takes up its time without changing how the
            // cow looks or stands.
            c.tracks.push_back({"Body", AnimProperty::local_scale, {{0, Vec3(1)}, {length, Vec3(1)}}});
            anim->add_clip(c);
        }
        w.frames(1);
    }
    // The static variables outlive the world, so they are reset here as well as before loading;
    // otherwise state left by this test would reach the next one.
    ~Placed() { StaticVariables::restore_start_values(); }
    Vec2 anchor(const char* path) { return w.object(path).get_component<UiRect>()->anchor_min; }
    // Calls the pointer handlers directly, so the button's place on the screen plays no part in
    // the result.
    void press(const char* button) {
        for (auto& c : w.object(button).components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) h->pointer_down();
    }
};

}  // namespace

TEST(JoystickPrefab, KnobRestsWhereEveryPaceAndBackingUpAreInReachOfTheLeftQuarter) {
    Placed p;
    ASSERT_NE(p.rider, nullptr);
    const Vec2 rest = p.anchor("HUD/Joystick Controls/Joystick");
    const float travel = p.rider->maxJoyDelta;
    EXPECT_LT(rest.x + travel, 0.25f) << "pushed right it stays in the left quarter";
    EXPECT_GE(rest.x - travel, 0.0f);
    EXPECT_GT(travel, JoystickRider::kFastDistance) << "the fast pace can be reached";
    // Pushing down lowers the knob's height, so its lowest point, rest minus travel, has to pass
    // below the backing-up height.
    EXPECT_LT(rest.y - travel, JoystickRider::kBackwardHeight) << "pushed down it can back up";
    EXPECT_GT(rest.y, JoystickRider::kBackwardHeight + JoystickRider::kSlowDistance) << "a small push down still walks";
    const Vec2 ring = p.anchor("HUD/Joystick Controls/Joystick BG");
    EXPECT_FLOAT_EQ(ring.x, rest.x);
    EXPECT_FLOAT_EQ(ring.y, rest.y);
    EXPECT_FLOAT_EQ(p.rider->joystickOrigionalpos.x, rest.x);
    EXPECT_FLOAT_EQ(p.rider->joystickOrigionalpos.y, rest.y);
}

TEST(JoystickPrefab, FingerOnTheKnobGrabsItAndTheButtonsReachTheRider) {
    Placed p;
    const Vec2 rest = p.anchor("HUD/Joystick Controls/Joystick");
    const Vec2 screen(1280, 720);
    p.w->frame(1.0f / 60, [&](Input& in) { in.touch_down(0, rest * screen); });
    EXPECT_TRUE(p.rider->isJoyStickTouched);
    EXPECT_EQ(p.rider->fingerId, 0);

    p.press("HUD/Joystick Controls/Attack");
    p.w.frames(1);
    EXPECT_TRUE(p.rider->isAttacking);
    // The attack clip lasts 1.0 s, so 1.2 s lets it run out before the jump is asked for.
    p.w.seconds(1.2);
    p.press("HUD/Joystick Controls/Jump");
    p.w.frames(1);
    EXPECT_TRUE(p.rider->isJumping);
}
