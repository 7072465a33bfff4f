#pragma once
// What the two thumb-joystick riders share: the knob, its step, the pace
// table, the idle and walk clips, the jump and attack routines. They differ in
// where the pointer comes from and how the animal moves (see the two classes).
//
// How the knob sits in our engine: the knob object ("Joystick", `joyTrans`)
// carries a UiRect whose anchor (anchor_min = anchor_max) is its position in
// normalised screen coordinates, 0..1 across and up, so it must lie under an
// object that fills the canvas. A screen point hits the knob when the knob is
// active and the point lies in its UiRect's screen rectangle. Screen points
// count pixels from the bottom-left corner, as Input gives them.
//
// Desktop additions: while no finger or mouse holds the knob, the arrow keys
// and the gamepad's left stick push it (rest + direction x maxJoyDelta, up =
// forward) through the same knob step, pace table and move; letting go puts
// it back and plays the next idle clip.
//
// Two mends: an action already playing is not started again (a held key asks
// for one every frame, and stacked jumps would lift the animal each frame);
// and the animal falls back to the ground under gravity after a jump, since
// the character controller's move has no gravity of its own.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"

namespace engine {
class CharacterController;
class GameObject;
}  // namespace engine

class JoystickRider : public engine::Behaviour {
public:
    // Scene data and state, by the names the levels use.
    engine::Ref<engine::GameObject> player;                     // the animal (Animation + CharacterController)
    engine::Ref<engine::CharacterController> controller;        // the player's, fetched before the first frame
    float speed = 1;                    // pace factor of the last push, 0.5..2.5
    bool isMovingBackWard = false;      // the knob is below kBackwardHeight
    float playerSpeed = 1;              // walking speed factor, > 0
    float maxJoyDelta = 0.05f;          // largest knob travel, screen fractions, > 0
    engine::Vec3 joystickOrigionalpos{0, 0, 0};  // knob rest, screen fractions (x, y, 0)
    engine::Vec3 joyDelta{0, 0, 0};     // last push: (-dy, 0, dx), screen fractions
    engine::Ref<engine::GameObject> joyTrans;  // the knob's own object
    bool isJoyStickTouched = false;     // a finger or the mouse holds the knob
    float distanceSpeed = 0;            // last push distance, screen fractions
    std::vector<std::string> AnimationClipsIdle{"", "", ""};  // three idle clip names
    std::vector<std::string> AnimationClipsWalk{"", "", ""};  // three walk clip names
    int animIndex = 2;                  // the next idle clip, 1..2
    bool isJumping = false;             // the jump routine runs
    bool isAttacking = false;           // the attack routine runs
    bool once = false;                  // a jump was asked for
    bool once_ani = false;              // an attack was asked for
    std::string previous_State_ani;     // the clip to go back to after an action
    bool movehorse = false;             // keeps the scene's clips in Level05, Level06, Level11

    static constexpr double kSlowDistance = 0.04;  // screen fractions: below it the slow pace
    static constexpr double kFastDistance = 0.07;  // screen fractions: above it the fast pace
    static constexpr float kBackwardHeight = 0.11f;  // screen fraction the knob must sink under to back up

    // How a rider's knob step and clips differ.
    struct Tuning {
        float pace[3];           // speed for the slow, middle and fast push
        float turn;              // degrees per frame per unit of push x speed
        float jump_wait;         // seconds before the jump lifts the animal
        float jump_height;       // metres the jump lifts it
        bool woof;               // the actions play the "Dog_woof" sound
        bool idle_advances_during_actions;
        bool walk_stores_walk_clip;  // previous_State_ani takes the walk set's entry, not the idle set's
    };

    void describe(engine::Fields& f) override;

    // Bound to the jump and attack buttons: the next frame starts the routine.
    void isJumping_call_anim();
    void isAttacking_call_anim();
    // The horse's clip names, at any time.
    void Change_anim();

protected:
    explicit JoystickRider(const Tuning& tuning) : tuning_(tuning) {}

    // Before the first frame: the clip sets, the knob's rest, the controller.
    void set_up();
    // Starts the actions asked for since the last frame.
    void start_requested_actions();
    bool knob_hit(engine::Vec2 screen_point) const;
    // The knob follows a screen point (pixels), then the pace and walk clip follow the push.
    void knob_step(engine::Vec2 screen_point);
    // Lets go of the knob: back to rest, the next idle clip.
    void release_knob();
    void knob_to_rest();
    // Arrow keys and the left stick while nothing else holds the knob.
    void keys_drive();
    // Back to the ground after a jump.
    void fall();
    void next_idle_clip();
    void walk_clip(int n);
    float frame_seconds() const;
    virtual void move_player() = 0;
    virtual std::string jump_clip() const { return "Jump"; }
    // Turns the player in its own frame about its up axis.
    void turn_player();
    engine::Vec2 screen_size() const;

private:
    void choose_clip_sets();
    void play(const std::string& clip);
    float clip_length(const std::string& clip) const;
    bool action_playing() const { return isJumping || isAttacking; }
    engine::Routine jump();
    engine::Routine attack();
    void return_from_action();
    void place_knob(engine::Vec2 at);

    Tuning tuning_;
    bool keys_holding_ = false;  // the keys or the stick pushed the knob last frame
    float fall_speed_ = 0;       // m/s, downwards
};
