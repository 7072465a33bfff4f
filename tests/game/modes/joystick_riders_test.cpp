/*
 * Runs the touch rider and the mouse rider in the same small scene and checks how pointers, keys
 * and the stick move the knob, the animal and its clips. Rider builds that scene, and its helpers
 * feed input frame by frame in screen fractions. A push grabs the knob at rest before dragging it,
 * so tests on distance take their start position after the push. Many cases are tables run over
 * both classes, with mouse_rider choosing the input and the expected differences.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/modes/player_joy_stick.h"
#include "game/modes/player_joy_stick_mouse.h"
#include "game/state/static_variables.h"
#include "game/support/fakes.h"
#include "platform/anim/animation.h"
#include "platform/core/device.h"
#include "platform/core/input.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_rect.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Loops count time in these frames: 30 frames are half a second and 60 frames one second.
constexpr float kDt = 1.0f / 60;
// Must match the knob's anchors in the scene text below, or pushes would start off the knob and
// the rest checks would fail.
const Vec2 kRest{0.1f, 0.2f};  // the knob's rest in the fixture, screen fractions

AnimationClip clip(const std::string& name, float length, bool loop) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    // On a child, so no clip moves the walking root.
    c.tracks.push_back({"Body", AnimProperty::local_scale, {{0, Vec3(1)}, {length, Vec3(1)}}});
    return c;
}

// An animal on flat ground and the knob under a canvas on a 1280 x 720 screen;
// the idle and walk clips carry names that say which entry they are.
struct Rider {
    testing_support::TestWorld w;
    JoystickRider* rider = nullptr;
    GameObject* cow = nullptr;
    FakeSound* woof = nullptr;

    // extra_fields is pasted straight after the last field of the rider component, so it has to be
    // empty or begin with a comma.
    explicit Rider(const std::string& cls, const std::string& scene = "Test", Platform platform = Platform::other,
                   const std::string& extra_fields = "") {
        StaticVariables::restore_start_values();
        // Set before the scene loads, so the rider meets the right platform from its first moment.
        w->device().set_platform(platform);
        const std::string json = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "Cow", "tag": "Cow", "components": [{"class": "CharacterController", "radius": 0.4, "height": 1.5,
     "center": [0, 0.75, 0]}, {"class": "Animation"}], "children": [{"name": "Body"}]},
  {"name": "Dog_woof", "components": [{"class": "FakeSound"}]},
  {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
    {"name": "Joystick Controls", "children": [
      {"name": "Joystick", "components": [
        {"class": "UiRect", "anchor_min": [0.1, 0.2], "anchor_max": [0.1, 0.2], "size": [80, 80]},
        {"class": "UiImage"},
        {"class": ")" + cls + R"(", "player": "Cow", "maxJoyDelta": 0.1,
         "AnimationClipsIdle": ["idle0", "idle1", "idle2"], "AnimationClipsWalk": ["walk0", "walk1", "walk2"])" +
                                 extra_fields + R"(}]}]}]}
]})";
        EXPECT_TRUE(w->scenes().load_text(json, "rider.json", scene));
        cow = &w.object("Cow");
        auto* anim = cow->get_component<Animation>();
        // The clips go in after loading but before the first frame below, so they are there when
        // the rider first runs.
        for (const char* name : {"idle0", "idle1", "idle2", "walk0", "walk1", "walk2"}) anim->add_clip(clip(name, 1, true));
        anim->add_clip(clip("Jump", 0.8f, false));
        anim->add_clip(clip("attack", 1.0f, false));
        // Relies on the rider being the last component listed for the Joystick object; with
        // another one after it the cast would give null.
        rider = dynamic_cast<JoystickRider*>(w.object("Canvas/Joystick Controls/Joystick").components().back().get());
        woof = w.object("Dog_woof").get_component<FakeSound>();
        frame();
    }
    ~Rider() { StaticVariables::restore_start_values(); }

    // One frame with this input fed; points are screen fractions.
    void frame(const std::function<void(Input&)>& feed = {}) { w->frame(kDt, feed); }
    static Vec2 px(Vec2 fraction) { return fraction * Vec2(1280, 720); }
    void touch_down(int id, Vec2 at) { frame([&](Input& in) { in.touch_down(id, px(at)); }); }
    void touch_move(int id, Vec2 at) { frame([&](Input& in) { in.touch_move(id, px(at)); }); }
    // The end position is read from in.touch(0), which suits the callers here: they have a single
    // finger down when they lift it.
    void touch_up(int id) { frame([&](Input& in) { in.touch_up(id, in.touch(0).position); }); }
    void mouse_move(Vec2 at) { frame([&](Input& in) { in.set_mouse_position(px(at)); }); }
    void mouse_button(bool down) { frame([&](Input& in) { in.set_mouse_button(0, down); }); }
    // Grabs the knob at rest with the pointer this rider listens to, and pushes it to `at`.
    void push(Vec2 at) {
        // The grab gets its own frame at rest before the drag. The mouse needs three frames
        // (hover, press, move) and the touch two, and the animal may already walk during the last
        // one.
        if (mouse_rider()) {
            mouse_move(kRest);
            mouse_button(true);
            mouse_move(at);
        } else {
            touch_down(1, kRest);
            touch_move(1, at);
        }
    }
    // A touch that ends is still seen in its last frame; the touch rider lets go the frame after.
    void let_go() {
        if (mouse_rider()) return mouse_button(false);
        touch_up(1);
        frame();
    }
    bool mouse_rider() const { return dynamic_cast<PlayerJoyStickMouse*>(rider) != nullptr; }

    // The knob's two anchors coincide in the scene, so anchor_min alone gives its place in screen
    // fractions.
    Vec2 knob() { return w.object("Canvas/Joystick Controls/Joystick").get_component<UiRect>()->anchor_min; }
    std::string clip_now() { return cow->get_component<Animation>()->current_clip(); }
    Vec3 at() const { return cow->transform().position(); }
};

void expect_at_rest(Rider& r) {
    EXPECT_NEAR(r.knob().x, kRest.x, 1e-5f);
    EXPECT_NEAR(r.knob().y, kRest.y, 1e-5f);
}

}  // namespace

TEST(JoystickRider, PaceFollowsThePushAndALowKnobIsAlwaysTheSlowestPace) {
    // With the knob at rest at height 0.2, a push of -0.095 puts it at 0.105, under the 0.11
    // limit, so it backs up at the slowest pace although it is as far out as a fast push. The push
    // (0.05, -0.2) is about 0.206 long; shortened to the 0.1 travel it ends near height 0.103,
    // also under the limit. More push is not always more speed: the touch rider's middle pace is
    // 2.5 and its full push 2.0.
    const struct {
        const char* cls;
        Vec2 push;  // from rest, screen fractions
        float speed;
        const char* walk;
        bool backward;
    } cases[] = {
        {"PlayerJoyStick", {0, 0.02f}, 0.5f, "walk2", false},
        {"PlayerJoyStick", {0, 0.05f}, 2.5f, "walk0", false},
        {"PlayerJoyStick", {0, 0.065f}, 2.5f, "walk0", false},
        {"PlayerJoyStick", {0, 0.09f}, 2.0f, "walk1", false},
        {"PlayerJoyStick", {0, 0.30f}, 2.0f, "walk1", false},  // held to maxJoyDelta
        {"PlayerJoyStick", {0, -0.095f}, 0.5f, "walk2", true},  // below 0.11, however far
        {"PlayerJoyStick", {0.05f, -0.2f}, 0.5f, "walk2", true},
        {"PlayerJoyStickMouse", {0, 0.02f}, 0.7f, "walk2", false},
        {"PlayerJoyStickMouse", {0, 0.05f}, 1.5f, "walk0", false},
        {"PlayerJoyStickMouse", {0, 0.09f}, 2.0f, "walk1", false},
        {"PlayerJoyStickMouse", {0, -0.095f}, 0.7f, "walk2", true},
        {"PlayerJoyStickMouse", {0.05f, -0.2f}, 0.7f, "walk2", true},
    };
    for (const auto& c : cases) {
        Rider r(c.cls);
        r.push(kRest + c.push);
        const std::string what = std::string(c.cls) + " pushed " + std::to_string(c.push.x) + ", " + std::to_string(c.push.y);
        EXPECT_TRUE(r.rider->isJoyStickTouched) << what;
        EXPECT_FLOAT_EQ(r.rider->speed, c.speed) << what;
        EXPECT_EQ(r.clip_now(), c.walk) << what;
        EXPECT_EQ(r.rider->isMovingBackWard, c.backward) << what;
        EXPECT_LE(r.rider->distanceSpeed, 0.1f + 1e-5f) << what;
        // distanceSpeed has to be the distance the knob really moved, after it was held to its
        // travel, not the distance of the finger.
        EXPECT_NEAR(glm::length(r.knob() - kRest), r.rider->distanceSpeed, 1e-5f) << what;
    }
}

TEST(JoystickRider, PointerLeavingTheLeftQuarterLetsGoAtOnce) {
    for (const char* cls : {"PlayerJoyStick", "PlayerJoyStickMouse"}) {
        Rider r(cls);
        r.push(kRest + Vec2(0, 0.05f));
        ASSERT_TRUE(r.rider->isJoyStickTouched) << cls;
        const Vec3 before = r.at();
        if (r.mouse_rider()) r.mouse_move({0.8f, 0.25f});
        else r.touch_move(1, {0.8f, 0.25f});
        // Checked after the single frame in which the pointer jumped to x 0.8, past the 0.25 edge,
        // so letting go may not take another frame.
        EXPECT_FALSE(r.rider->isJoyStickTouched) << cls;
        expect_at_rest(r);
        EXPECT_EQ(r.clip_now(), r.mouse_rider() ? "idle1" : "idle2") << cls;
        EXPECT_TRUE(StaticVariables::isTouchPressed) << cls << ": only the letting go of the pointer clears it";
        for (int i = 0; i < 30; ++i) r.frame();
        // Half a second with the pointer still down outside the quarter; even the slowest pace
        // kept up would carry the animal further than 0.05 m.
        EXPECT_NEAR(glm::length(r.at() - before), 0, 0.05f) << cls << " stands still";
    }
}

TEST(PlayerJoyStick, KnobFollowsTheTouchHoldingItButTouchZeroDecidesTheQuarter) {
    Rider r("PlayerJoyStick");
    // x 0.2 is inside the left quarter, so this touch does not break the hold, and at height 0.8
    // it is far from the knob.
    r.touch_down(0, {0.2f, 0.8f});  // a thumb resting left, off the knob
    r.touch_down(1, kRest);
    ASSERT_TRUE(r.rider->isJoyStickTouched);
    EXPECT_EQ(static_cast<PlayerJoyStick*>(r.rider)->touchToWatch, 1);
    r.touch_move(1, kRest + Vec2(0, 0.05f));
    EXPECT_NEAR(r.knob().y, kRest.y + 0.05f, 1e-4f) << "the knob follows touch 1";
    // Touch 1 has not moved and still lies on the pushed knob, so the release can come only from
    // touch 0 crossing x 0.25.
    r.touch_move(0, {0.6f, 0.8f});
    EXPECT_FALSE(r.rider->isJoyStickTouched) << "touch 0 left the quarter";
    expect_at_rest(r);

    // The fingers swap roles: touch 0 holds the knob and touch 1 is on the right. Building this
    // Rider resets the static variables it shares with r, so r is not driven any further.
    Rider other("PlayerJoyStick");
    other.touch_down(0, kRest);
    other.touch_down(1, {0.7f, 0.5f});
    other.touch_move(0, kRest + Vec2(0, 0.05f));
    EXPECT_TRUE(other.rider->isJoyStickTouched) << "a second finger on the right changes nothing";
    EXPECT_NEAR(other.knob().y, kRest.y + 0.05f, 1e-4f);
}

TEST(PlayerJoyStick, WalksForwardSideStepsAndTurnsByThePush) {
    const struct {
        Vec2 push;
        bool forward, right, turns_right;
    } cases[] = {
        {{0, 0.05f}, true, false, false},
        {{0, -0.05f}, false, false, false},
        {{0.05f, 0}, false, true, true},
    };
    for (const auto& c : cases) {
        Rider r("PlayerJoyStick");
        r.push(kRest + c.push);
        // Taken after the push, so steps made while grabbing and dragging are not counted in the
        // distance.
        const Vec3 start = r.at();
        for (int i = 0; i < 30; ++i) r.frame();
        const Vec3 moved = r.at() - start;
        const std::string what = std::to_string(c.push.x) + ", " + std::to_string(c.push.y);
        // Skipped for the sideways push, whose z movement is not part of this check.
        if (c.push.y != 0) EXPECT_EQ(moved.z > 0.5f, c.forward) << what;
        if (c.push.y < 0) EXPECT_LT(moved.z, -0.5f) << what;
        if (c.right) EXPECT_GT(moved.x, 0.5f) << what;
        EXPECT_NEAR(moved.y, 0, 0.05f) << what;
        const float yaw = r.cow->transform().euler_angles().y;
        // The range from 1 to 180 means a turn to the right. A straight heading may come out as
        // slightly above 0 or slightly below 360, and both fall outside it.
        EXPECT_EQ(yaw > 1 && yaw < 180, c.turns_right) << what << " yaw " << yaw;
        // 30 frames at 0.05 x 4 x 2.5 x 8 m/s: the pace does not depend on the frame rate.
        if (c.push.x == 0) EXPECT_NEAR(std::abs(moved.z), 4.0f * 0.5f, 0.1f) << what;
    }
}

// The loop runs 60 frames, one second, so the metres moved along z equal the speed in the table.
// At 0.05 the rider's speed is 1.5, which gives 0.5 x 1.5 = 0.75 m. Pushed down by 0.05 the knob
// is at 0.15, above 0.11, so the animal still goes forward. Pushed by 0.3 the knob stops at 0.1,
// below the limit, and backs up at the same 10 m/s as a push of 0.095.
TEST(PlayerJoyStickMouse, WalksOnlyForwardOrBacksUpAtAFixedPace) {
    const struct {
        float push_y;
        float metres_per_second;  // along the animal's forward
    } cases[] = {
        {0.05f, 0.5f * 1.5f},
        {-0.05f, 0.5f * 1.5f},  // pushed down but above 0.11: still forward
        {-0.095f, -10},
        {-0.3f, -10},
    };
    for (const auto& c : cases) {
        Rider r("PlayerJoyStickMouse");
        r.push(kRest + Vec2(0, c.push_y));
        const Vec3 start = r.at();
        for (int i = 0; i < 60; ++i) r.frame();
        EXPECT_NEAR((r.at() - start).z, c.metres_per_second, 0.1f) << c.push_y;
        EXPECT_NEAR((r.at() - start).x, 0, 0.01f) << c.push_y;
    }
}

TEST(PlayerJoyStickMouse, LettingGoOfTheButtonLetsGoOfTheKnob) {
    Rider r("PlayerJoyStickMouse");
    r.push(kRest + Vec2(0, 0.05f));
    ASSERT_TRUE(r.rider->isJoyStickTouched);
    ASSERT_TRUE(StaticVariables::isTouchPressed);
    r.mouse_button(false);
    EXPECT_FALSE(r.rider->isJoyStickTouched);
    // Unlike a pointer that slides out of the quarter, a released button does clear the shared
    // flag.
    EXPECT_FALSE(StaticVariables::isTouchPressed);
    expect_at_rest(r);
    const Vec3 before = r.at();
    // The cursor creeps up by 0.029 of the screen height in all, about 21 pixels, with the button
    // up, so neither the knob nor the animal may react.
    for (int i = 0; i < 30; ++i) r.mouse_move(kRest + Vec2(0, 0.001f * i));  // a cursor hovering over the knob
    EXPECT_NEAR(glm::length(r.at() - before), 0, 0.01f) << "the animal does not follow a hovering cursor";
    expect_at_rest(r);
}

// A thumb pushed past the knob's edge (the knob stops at its travel) keeps the
// knob and walks on; lifting it lets go.
TEST(PlayerJoyStickMouse, AThumbThatSlidesPastTheKnobKeepsIt) {
    for (Platform platform : {Platform::android, Platform::other}) {
        Rider r("PlayerJoyStickMouse", "Test", platform);
        r.touch_down(1, kRest);
        // Moves in small steps, as a thumb does. The finger ends 180 pixels above rest while the
        // knob is held at 0.1, or 72 pixels, so the hold must not depend on the finger still being
        // over the knob.
        for (int i = 1; i <= 25; ++i) r.touch_move(1, kRest + Vec2(0, 0.01f * i));  // 0.25 up: far off the knob
        ASSERT_TRUE(r.rider->isJoyStickTouched) << platform_name(platform);
        EXPECT_NEAR(r.knob().y, kRest.y + 0.1f, 1e-4f) << "the knob stops at its travel";
        const Vec3 before = r.at();
        for (int i = 0; i < 30; ++i) r.frame();
        // By the 0.5 x speed used in the fixed-pace test, the full push's 2.0 gives 1 m/s, or 0.5
        // m in these 30 frames, a little over the floor of 0.4.
        EXPECT_GT(r.at().z - before.z, 0.4f) << platform_name(platform) << ": the animal walks on";
        r.touch_up(1);
        r.frame();
        EXPECT_FALSE(r.rider->isJoyStickTouched);
        expect_at_rest(r);
    }
}

TEST(PlayerJoyStickMouse, PointersByPlatform) {
    const struct {
        Platform platform;
        bool mouse, touch;
    } cases[] = {
        {Platform::other, true, true},  // a touch-screen laptop
        {Platform::android, false, true},
        {Platform::ios, false, true},
    };
    for (const auto& c : cases) {
        const char* name = platform_name(c.platform);
        // Mouse and finger get separate worlds, so a knob grabbed by one cannot pass for a grab by
        // the other.
        Rider mouse("PlayerJoyStickMouse", "Test", c.platform);
        mouse.mouse_move(kRest);
        mouse.mouse_button(true);
        mouse.mouse_move(kRest + Vec2(0, 0.05f));
        EXPECT_EQ(mouse.rider->isJoyStickTouched, c.mouse) << name;

        Rider finger("PlayerJoyStickMouse", "Test", c.platform);
        // An id other than 0 shows that fingerId keeps the touch's own id and not its place in the
        // list, since this is the one finger down.
        finger.touch_down(3, kRest);
        finger.touch_move(3, kRest + Vec2(0, 0.05f));
        EXPECT_EQ(finger.rider->isJoyStickTouched, c.touch) << name;
        EXPECT_EQ(static_cast<PlayerJoyStickMouse*>(finger.rider)->fingerId, 3) << name;
        EXPECT_NEAR(finger.knob().y, kRest.y + 0.05f, 1e-4f) << name;
        const Vec3 before = finger.at();
        finger.frame();
        EXPECT_GT(finger.at().z, before.z) << name;
        finger.touch_up(3);
        // No extra frame is run here: the mouse rider lets go in the very frame the touch ends,
        // while the touch rider needs one more.
        expect_at_rest(finger);
        EXPECT_EQ(static_cast<PlayerJoyStickMouse*>(finger.rider)->fingerId, -1) << name;
    }
}

TEST(JoystickRider, IdleClipsTakeTurnsAndTheFirstNeverPlays) {
    const struct {
        const char* cls;
        const char* order[4];
    } cases[] = {
        {"PlayerJoyStick", {"idle2", "idle1", "idle2", "idle1"}},
        {"PlayerJoyStickMouse", {"idle1", "idle2", "idle1", "idle2"}},
    };
    // One push and release moves the choice on by one step. The two riders start at different ends
    // of the same pair, and idle0 does not come up in either order.
    for (const auto& c : cases) {
        Rider r(c.cls);
        for (const char* expected : c.order) {
            r.push(kRest + Vec2(0, 0.05f));
            r.let_go();
            EXPECT_EQ(r.clip_now(), expected) << c.cls;
            EXPECT_EQ(r.rider->previous_State_ani, expected) << c.cls;
        }
    }
}

TEST(JoystickRider, IdleIndexDuringAnActionStaysForTheTouchRiderButRunsOnForTheMouse) {
    for (const char* cls : {"PlayerJoyStick", "PlayerJoyStickMouse"}) {
        Rider r(cls);
        const int first = r.rider->animIndex;
        r.push(kRest + Vec2(0, 0.05f));
        // Asked for while the knob is still held, so that the release below happens in the middle
        // of the one-second attack clip.
        r.rider->isAttacking_call_anim();
        r.frame();
        r.let_go();
        EXPECT_EQ(r.clip_now(), "attack") << cls << ": an action is not cut short by an idle clip";
        // Compares two truths: the index must have changed for the mouse rider and must be
        // unchanged for the touch rider.
        EXPECT_EQ(r.rider->animIndex != first, r.mouse_rider()) << cls;
    }
}

TEST(PlayerJoyStick, AnAttackLetsGoOfTheKnobUntilItIsGrabbedAgain) {
    Rider r("PlayerJoyStick");
    // The finger ends at height 0.5 while the knob can reach 0.3 at most, so once the attack drops
    // the knob the resting finger cannot pick it up again.
    r.push(kRest + Vec2(0, 0.3f));  // the finger well past the knob's travel, off the knob
    ASSERT_TRUE(r.rider->isJoyStickTouched);
    r.rider->isAttacking_call_anim();
    r.frame();
    EXPECT_FALSE(r.rider->isJoyStickTouched);
    EXPECT_EQ(r.clip_now(), "attack");
    EXPECT_EQ(r.woof->plays, 1);
    const Vec3 before = r.at();
    for (int i = 0; i < 30; ++i) r.frame();
    EXPECT_FALSE(r.rider->isJoyStickTouched) << "the finger is not on the knob";
    EXPECT_NEAR(glm::length(r.at() - before), 0, 0.01f);
    // With the 31 frames already run this makes 71, about 1.18 s, so the one-second attack is
    // over.
    for (int i = 0; i < 40; ++i) r.frame();
    EXPECT_EQ(r.clip_now(), "idle2") << "back to the clip stored before the attack";
    EXPECT_FALSE(r.rider->isAttacking);
    // The finger was never lifted; sliding it onto the knob is enough for a new grab.
    r.touch_move(1, r.knob());
    EXPECT_TRUE(r.rider->isJoyStickTouched) << "grabbed again";
}

TEST(PlayerJoyStick, AJumpAskedForWhilePausedStillPlaysAndTheAnimalComesDownAfter) {
    Rider r("PlayerJoyStick");
    // Set before the jump is asked for and kept until the clip has ended, so the start, the lift
    // and the end of the jump all have to work during a pause.
    StaticVariables::game_Pause = true;
    r.rider->isJumping_call_anim();
    r.frame();
    EXPECT_TRUE(r.rider->isJumping);
    EXPECT_EQ(r.clip_now(), "Jump");
    EXPECT_EQ(r.woof->plays, 1);
    // Nine frames, 0.15 s, have run since the jump was asked for, which is past the 0.1 s lift.
    for (int i = 0; i < 8; ++i) r.frame();
    EXPECT_NEAR(r.at().y, 1, 0.02f) << "lifted by 1 m after 0.1 s";
    // Brings the total to 69 frames, 1.15 s, beyond the 0.8 s jump clip.
    for (int i = 0; i < 60; ++i) r.frame();
    EXPECT_FALSE(r.rider->isJumping);
    EXPECT_EQ(r.clip_now(), "idle2") << "nothing stored yet: idle clip 2";
    StaticVariables::game_Pause = false;
    // Coming down is checked only here, after the pause has been lifted.
    for (int i = 0; i < 60; ++i) r.frame();
    EXPECT_NEAR(r.at().y, 0, 0.05f) << "back on the ground";
}

TEST(PlayerJoyStickMouse, HoldingSpaceJumpsAgainOnlyOnceTheJumpIsOver) {
    Rider r("PlayerJoyStickMouse");
    float highest = 0;
    // Two seconds of a held key outlast the 0.8 s clip more than once. If the key could start a
    // jump during a jump, the lifts would add up and the highest point would rise above that of a
    // single one.
    for (int i = 0; i < 120; ++i) {
        r.frame([](Input& in) { in.set_key(Key::space, true); });
        highest = std::max(highest, r.at().y);
    }
    EXPECT_NEAR(highest, 0.67f, 0.05f);
    EXPECT_EQ(r.woof->plays, 0) << "the mouse rider jumps without the bark";
    r.frame([](Input& in) { in.set_key(Key::space, false); });
    // 1.5 s is enough for a jump begun in the last held frame to finish and for the animal to
    // land.
    for (int i = 0; i < 90; ++i) r.frame();
    EXPECT_NEAR(r.at().y, 0, 0.05f);
    EXPECT_FALSE(r.rider->isJumping);
}

TEST(JoystickRider, ArrowKeysAndTheStickPushTheKnobWhenNoPointerHoldsIt) {
    const struct {
        const char* cls;
        bool stick;
    } cases[] = {
        {"PlayerJoyStick", false},
        {"PlayerJoyStick", true},
        {"PlayerJoyStickMouse", false},
        {"PlayerJoyStickMouse", true},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.cls) + (c.stick ? " stick" : " arrows");
        Rider r(c.cls);
        const Vec3 start = r.at();
        // Feeds either the up key or a full upward stick, so the same checks serve both sources;
        // hold(false) sends the released state and runs one frame.
        auto hold = [&](bool on) {
            r.frame([&](Input& in) {
                if (c.stick) in.set_gamepad_stick({0, on ? 1.0f : 0.0f});
                else in.set_key(Key::up, on);
            });
        };
        for (int i = 0; i < 30; ++i) hold(true);
        EXPECT_NEAR(r.knob().y, kRest.y + 0.1f, 1e-4f) << what << ": up pushes the knob its whole travel";
        EXPECT_EQ(r.clip_now(), "walk1") << what;
        EXPECT_GT(r.at().z - start.z, 0.3f) << what << " walks forward";
        // Keys and stick move the knob without a grab, so the flag for a held knob has to stay
        // false even while the animal walks.
        EXPECT_FALSE(r.rider->isJoyStickTouched) << what;
        hold(false);
        expect_at_rest(r);
        EXPECT_EQ(r.clip_now(), r.mouse_rider() ? "idle1" : "idle2") << what;
    }
}

TEST(JoystickRider, ClipSetsByScene) {
    // The fixture's own lists start with idle0 and walk0, so those names mean that the scene's
    // fields were kept, and other names mean that the rider put in its own set. Level11 shows the
    // effect of movehorse: without it the lists are replaced by idle1 and walk, with it they are
    // left alone.
    const struct {
        const char* scene;
        bool movehorse;
        const char* idle;
        const char* walk;
    } cases[] = {
        {"Level02", false, "Idlle", "Tarsus"}, {"Level03", true, "Idlle", "Tarsus"},
        {"Level05", false, "idle1", "walk"},   {"Level06", false, "idle1", "walk"},
        {"Level11", false, "idle1", "walk"},   {"Level11", true, "idle0", "walk0"},
        {"Level01", false, "idle0", "walk0"},  {"Level12", false, "idle0", "walk0"},
    };
    for (const char* cls : {"PlayerJoyStick", "PlayerJoyStickMouse"}) {
        for (const auto& c : cases) {
            // The added field starts with a comma because it follows the walk list inside the
            // component.
            Rider r(cls, c.scene, Platform::other, c.movehorse ? R"(, "movehorse": true)" : "");
            // Entry 0 is enough to tell the sets apart: idle1 is also in the fixture's list, but
            // there it is entry 1.
            EXPECT_EQ(r.rider->AnimationClipsIdle[0], c.idle) << cls << " " << c.scene;
            EXPECT_EQ(r.rider->AnimationClipsWalk[0], c.walk) << cls << " " << c.scene;
        }
    }
}
