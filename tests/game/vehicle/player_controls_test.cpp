// The drivers' controls on a walking animal: a wish becomes a thumb (or the
// mouse) pressed on the knob and dragged to rest + wish x travel, inside the
// left quarter, and lifted to stop; and what is controlled follows what the
// screen shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/modes/joystick_rider.h"
#include "game/state/static_variables.h"
#include "game/vehicle/player_controls.h"
#include "platform/core/content.h"
#include "platform/core/input.h"
#include "platform/ui/ui_rect.h"
#include "support/test_world.h"

using namespace engine;
using Wish = PlayerControls::Wish;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr float kTravel = 0.1f;  // the knob's maxJoyDelta in the fixture

// A cow on flat ground, its knob under a canvas on a 1280 x 720 screen, and a
// parked car whose driving button is hidden until the test shows it.
struct Yard {
    testing_support::TestWorld w;
    std::unique_ptr<PlayerControls> controls;
    JoystickRider* rider = nullptr;

    Yard(const std::string& rider_class, PlayerControls::Pointer pointer, Vec2 rest = {0.1f, 0.2f}) {
        StaticVariables::restore_start_values();
        auto content = std::make_shared<Content>();
        std::string why;
        EXPECT_TRUE(content->open(default_content_root() / "snow", why)) << why;
        w->scenes().set_content(content);
        const std::string at = std::to_string(rest.x) + ", " + std::to_string(rest.y);
        EXPECT_TRUE(w.load(R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [200, 1, 200]}]},
          {"name": "Cow", "tag": "Cow", "components": [{"class": "CharacterController", "radius": 0.4, "height": 1.5,
             "center": [0, 0.75, 0]}, {"class": "Animation"}]},
          {"prefab": "ATV", "name": "Car", "position": [20, 0.4, 0]},
          {"name": "CarMain", "components": [{"class": "CarMain", "Cars": [{"object": "Car", "component": "CarController"}]}]},
          {"name": "Canvas", "components": [{"class": "Canvas"}], "children": [
            {"name": "Joystick Controls", "children": [
              {"name": "Joystick", "components": [
                {"class": "UiRect", "anchor_min": [)" + at + R"(], "anchor_max": [)" + at + R"(], "size": [80, 80]},
                {"class": "UiImage"},
                {"class": ")" + rider_class + R"(", "player": "Cow", "maxJoyDelta": 0.1}]}]},
            {"name": "Accelerator", "active": false, "components": [{"class": "UiRect"}]}]}]})"));
        w.frames(1, kDt);
        rider = w.object("Canvas/Joystick Controls/Joystick").get_component<JoystickRider>();
        controls = std::make_unique<PlayerControls>(w.world(), PlayerControls::Hands::buttons, pointer);
    }
    ~Yard() { StaticVariables::restore_start_values(); }

    // What a driver does each frame: look, then steer.
    void steer(const Wish& wish, int frames) {
        for (int i = 0; i < frames; ++i) {
            controls->look();
            controls->steer(wish);
            w.frames(1, kDt);
        }
    }
    Vec2 knob() const { return rider->game_object().get_component<UiRect>()->anchor_min; }
    Vec3 cow() { return w.object("Cow").transform().position(); }
};

struct PointerCase {
    const char* rider;
    PlayerControls::Pointer pointer;
};

const PointerCase kPointers[] = {
    {"PlayerJoyStickMouse", PlayerControls::Pointer::touch},
    {"PlayerJoyStickMouse", PlayerControls::Pointer::mouse},
    {"PlayerJoyStick", PlayerControls::Pointer::touch},
};

struct DragCase {
    Wish wish;
    Vec2 knob;       // screen fractions, from the rest at (0.1, 0.2)
    int walks;       // +1 the cow walks forward (+z), -1 backward, 0 either
};

const DragCase kDrags[] = {
    {{.forward = 1}, {0.1f, 0.3f}, 1},
    {{.forward = 0.5f}, {0.1f, 0.25f}, 1},
    {{.turn = -1}, {0.0f, 0.2f}, 0},
    {{.forward = 1, .turn = 1}, {0.1f + 0.0707f, 0.2f + 0.0707f}, 1},  // no further than the travel
    {{.forward = -1}, {0.1f, 0.1f}, -1},                                // under 0.11: backing up
};

}  // namespace

TEST(PlayerControlsJoystick, AWishDragsTheKnobThereWhileHeldAndLettingGoLiftsTheThumb) {
    for (const PointerCase& p : kPointers) {
        for (const DragCase& d : kDrags) {
            SCOPED_TRACE(std::string(p.rider) + (p.pointer == PlayerControls::Pointer::mouse ? " by mouse" : " by touch") +
                         ", wish " + std::to_string(d.wish.forward) + " " + std::to_string(d.wish.turn));
            Yard y(p.rider, p.pointer);
            const float start_z = y.cow().z;
            y.steer(d.wish, 30);
            EXPECT_EQ(y.controls->controlled(), PlayerControls::Controlled::animal);
            EXPECT_TRUE(y.rider->isJoyStickTouched) << "the thumb slid off the knob";
            EXPECT_NEAR(y.knob().x, d.knob.x, 1e-3f);
            EXPECT_NEAR(y.knob().y, d.knob.y, 1e-3f);
            const Input& in = y.w->input();
            const Vec2 pointer = p.pointer == PlayerControls::Pointer::mouse ? in.mouse_position() : in.touch(0).position;
            EXPECT_NEAR(pointer.x, d.knob.x * 1280, 1);
            EXPECT_NEAR(pointer.y, d.knob.y * 720, 1);
            if (d.walks != 0) EXPECT_GT((y.cow().z - start_z) * static_cast<float>(d.walks), 0.3f);

            y.steer({}, 2);
            EXPECT_FALSE(y.rider->isJoyStickTouched);
            EXPECT_NEAR(y.knob().x, 0.1f, 1e-5f);
            EXPECT_NEAR(y.knob().y, 0.2f, 1e-5f);
            EXPECT_EQ(in.touch_count(), 0);
            EXPECT_FALSE(in.get_mouse_button(0));
            const Vec3 stopped = y.cow();
            y.steer({}, 10);
            EXPECT_NEAR(y.cow().z, stopped.z, 1e-3f) << "still walking after the thumb lifted";
        }
    }
}

// The knob lets go of a thumb past the left quarter, so a push right stops short of it.
TEST(PlayerControlsJoystick, KeepsTheThumbInsideTheLeftQuarter) {
    struct Case {
        Vec2 rest;
        Wish wish;
        float x;  // where the thumb goes across, screen fractions
    };
    const Case cases[] = {
        {{0.12f, 0.18f}, {.turn = 1}, 0.22f},    // the farm prefab's rest: the whole travel fits
        {{0.2f, 0.18f}, {.turn = 1}, 0.245f},    // stops short of the quarter
        {{0.2f, 0.18f}, {.forward = 1, .turn = 1}, 0.245f},
        {{0.2f, 0.18f}, {.turn = -1}, 0.1f},     // the other way is free
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PlayerControls::knob_target(c.rest, kTravel, c.wish).x, c.x, 1e-4f);
    }
    for (const PointerCase& p : kPointers) {
        SCOPED_TRACE(p.rider);
        Yard y(p.rider, p.pointer, {0.2f, 0.2f});
        y.steer({.turn = 1}, 30);
        EXPECT_TRUE(y.rider->isJoyStickTouched) << "the knob let go of a thumb past the quarter";
        EXPECT_LT(y.knob().x, 0.25f);
        EXPECT_GT(y.knob().x, 0.24f);
    }
}

// The driver steers what the screen shows: the animal while its joystick is
// up, nothing while neither it nor the driving buttons are, then the car.
TEST(PlayerControlsJoystick, WhatIsControlledFollowsTheShownControls) {
    Yard y("PlayerJoyStickMouse", PlayerControls::Pointer::touch);
    y.steer({.forward = 1}, 10);
    EXPECT_EQ(y.controls->body(), &y.w.object("Cow"));
    EXPECT_TRUE(y.controls->finger_down());
    EXPECT_GT(y.controls->walking_speed(), 0.5f);

    y.w.object("Canvas/Joystick Controls").set_active(false);
    y.steer({.forward = 1}, 2);
    EXPECT_EQ(y.controls->controlled(), PlayerControls::Controlled::nothing);
    EXPECT_FALSE(y.controls->finger_down());
    EXPECT_EQ(y.w->input().touch_count(), 0) << "the thumb stayed on a hidden knob";

    y.w->find_any("Canvas/Accelerator")->set_active(true);
    y.steer({.forward = 1}, 1);
    EXPECT_EQ(y.controls->controlled(), PlayerControls::Controlled::vehicle);
    EXPECT_EQ(y.controls->body(), &y.w.object("Car"));
}
