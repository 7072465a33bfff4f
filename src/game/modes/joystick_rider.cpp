/*
 * Turns a push on an on-screen knob into pace, heading and clips for the animal in player, and
 * runs its jump and attack. set_up() has to come first, as it records the knob's rest and fetches
 * the controller. In a frame, knob_step() stores joyDelta and speed, and the subclass's
 * move_player() then reads them, so that order matters. isJumping and isAttacking are shared by
 * the routines and the clip methods, which keeps walk and idle clips from cutting an action short.
 */
#include "game/modes/joystick_rider.h"

#include <algorithm>
#include <cmath>

#include "game/state/scene_helpers.h"
#include "platform/anim/animation.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/scene_manager.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_rect.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// These sets need three entries: idle clips are picked by animIndex and walk clips by the pace
// table in knob_step().
const std::vector<std::string> kHorseIdle{"Idlle", "Idle01", "Idle02"};
const std::vector<std::string> kHorseWalk{"Tarsus", "Trot", "WalkBack"};
const std::vector<std::string> kHerdIdle{"idle1", "idle2", "idle3"};
const std::vector<std::string> kHerdWalk{"walk", "walk", "walk"};

constexpr float kGravity = 9.81f;  // m/s², when the scene has no physics world to ask

const std::string& entry(const std::vector<std::string>& clips, int i) {
    static const std::string none;
    // An index outside a short list from the scene data gives the empty name instead of reading
    // past the end.
    return i >= 0 && i < static_cast<int>(clips.size()) ? clips[static_cast<size_t>(i)] : none;
}

}  // namespace

void JoystickRider::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("player", player);
    f.field("controller", controller);
    f.field("speed", speed);
    f.field("isMovingBackWard", isMovingBackWard);
    f.field("playerSpeed", playerSpeed);
    f.field("maxJoyDelta", maxJoyDelta);
    f.field("joystickOrigionalpos", joystickOrigionalpos);
    f.field("joyDelta", joyDelta);
    f.field("joyTrans", joyTrans);
    f.field("isJoyStickTouched", isJoyStickTouched);
    f.field("distanceSpeed", distanceSpeed);
    f.field("AnimationClipsIdle", AnimationClipsIdle);
    f.field("AnimationClipsWalk", AnimationClipsWalk);
    f.field("animIndex", animIndex);
    f.field("isJumping", isJumping);
    f.field("isAttacking", isAttacking);
    f.field("once", once);
    f.field("once_ani", once_ani);
    f.field("previous_State_ani", previous_State_ani);
    f.field("movehorse", movehorse);
    f.method("isJumping_call_anim", &JoystickRider::isJumping_call_anim);
    f.method("isAttacking_call_anim", &JoystickRider::isAttacking_call_anim);
    f.method("Change_anim", &JoystickRider::Change_anim);
}

// The button just leaves a flag, so several presses within one frame make one jump.
void JoystickRider::isJumping_call_anim() { once = true; }
void JoystickRider::isAttacking_call_anim() { once_ani = true; }

void JoystickRider::Change_anim() {
    AnimationClipsIdle = kHorseIdle;
    AnimationClipsWalk = kHorseWalk;
}

// ---- set-up

void JoystickRider::choose_clip_sets() {
    const std::string& scene = world().scenes().active_name();
    // Scenes named in neither test keep the clip names from their scene data.
    if (scene == "Level02" || scene == "Level03") {
        Change_anim();
    } else if ((scene == "Level05" || scene == "Level11" || scene == "Level06") && !movehorse) {
        AnimationClipsIdle = kHerdIdle;
        AnimationClipsWalk = kHerdWalk;
    }
}

void JoystickRider::set_up() {
    choose_clip_sets();
    joyTrans = &game_object();
    // The rest position is wherever the knob's anchor stands now, so this must run before anything
    // moves the knob. Without a UiRect the field keeps its earlier value.
    if (auto* rect = game_object().get_component<engine::UiRect>())
        joystickOrigionalpos = Vec3(rect->anchor_min, 0);
    controller = player->get_component<engine::CharacterController>();
}

// ---- the knob

engine::Vec2 JoystickRider::screen_size() const {
    const engine::Screen& s = world().screen();
    // At least 1 pixel each way, since knob_step() divides by this size.
    return {static_cast<float>(std::max(s.width, 1)), static_cast<float>(std::max(s.height, 1))};
}

bool JoystickRider::knob_hit(Vec2 screen_point) const {
    const engine::GameObject* knob = joyTrans.get();
    if (!knob || !knob->active_in_hierarchy()) return false;
    const auto* rect = knob->get_component<engine::UiRect>();
    return rect && rect->screen_rect().contains(screen_point.x, screen_point.y);
}

void JoystickRider::place_knob(Vec2 at) {
    auto* rect = joyTrans->get_component<engine::UiRect>();
    if (!rect) return;
    // Equal anchors make a point, so the knob moves without being stretched.
    rect->anchor_min = rect->anchor_max = at;
}

void JoystickRider::knob_to_rest() { place_knob(Vec2(joystickOrigionalpos)); }

void JoystickRider::knob_step(Vec2 screen_point) {
    const Vec2 rest(joystickOrigionalpos);
    // Pixels become screen fractions. On a 1000 x 500 screen with rest (0.1, 0.2) and maxJoyDelta
    // 0.05, a finger at (160, 140) is at (0.16, 0.28), a push of (0.06, 0.08) with length 0.1. It
    // is halved to (0.03, 0.04), the knob sits at (0.13, 0.24), and joyDelta becomes (-0.04, 0,
    // 0.03).
    Vec2 push = screen_point / screen_size() - rest;
    const float length = glm::length(push);
    if (length > maxJoyDelta && length > 0) push *= maxJoyDelta / length;
    const Vec2 knob = rest + push;
    place_knob(knob);
    joyDelta = Vec3(-(knob.y - rest.y), 0, knob.x - rest.x);
    distanceSpeed = glm::length(knob - rest);
    // This tests the knob's height on the screen, not its direction from rest, so where the rest
    // lies decides how far down the player must pull. It has to be known before the pace is
    // chosen, because backing up forces the slow one.
    isMovingBackWard = knob.y < kBackwardHeight;

    const double d = distanceSpeed;
    int pace = 2;
    // The distance was already clamped to maxJoyDelta, so the fast pace needs a maxJoyDelta above
    // 0.07; at the default 0.05 a full push gives the middle pace.
    if (d < kSlowDistance || isMovingBackWard) pace = 0;
    else if (d <= kFastDistance) pace = 1;
    speed = tuning_.pace[pace];
    // The slow pace plays the third walk clip, the middle one the first, the fast one the second.
    static constexpr int kWalkClip[3] = {2, 0, 1};
    walk_clip(kWalkClip[pace]);
}

void JoystickRider::release_knob() {
    isJoyStickTouched = false;
    knob_to_rest();
    next_idle_clip();
}

void JoystickRider::keys_drive() {
    const engine::Input& in = world().input();
    Vec2 direction = in.gamepad_stick();
    if (in.get_key(engine::Key::left)) direction.x -= 1;
    if (in.get_key(engine::Key::right)) direction.x += 1;
    if (in.get_key(engine::Key::down)) direction.y -= 1;
    if (in.get_key(engine::Key::up)) direction.y += 1;
    // Stick and keys add up, so the sum is cut to length 1: left and up together give about
    // (-0.71, 0.71). A half-pushed stick keeps its shorter length and so a shorter push.
    if (glm::length(direction) > 1) direction = glm::normalize(direction);
    if (direction == Vec2(0, 0)) {
        // The flag makes the letting go happen once. Without it each idle frame would start the
        // next idle clip afresh.
        if (keys_holding_) {
            keys_holding_ = false;
            knob_to_rest();
            next_idle_clip();
        }
        return;
    }
    keys_holding_ = true;
    const Vec2 point = Vec2(joystickOrigionalpos) + direction * maxJoyDelta;
    // knob_step() takes pixels and divides by the screen size, so the fraction is scaled up first.
    knob_step(point * screen_size());
    move_player();
}

// ---- moving

float JoystickRider::frame_seconds() const { return world().time().delta_time; }

void JoystickRider::turn_player() {
    // The angle is applied per call, without frame time: a sideways push of 0.03 at speed 2.5 and
    // turn 7 turns the animal 0.525 degrees.
    player->transform().rotate(Vec3(0, joyDelta.z * speed * tuning_.turn, 0), engine::Space::self);
}

void JoystickRider::fall() {
    engine::CharacterController* c = controller.get();
    if (!c || !c->enabled() || !c->game_object().active_in_hierarchy()) return;
    // A small step down every frame also finds out that a jump left the ground.
    const engine::PhysicsWorld* physics = world().find_system<engine::PhysicsWorld>();
    // Gravity points down as a negative y, while fall_speed_ counts downwards as positive.
    const float g = physics ? -physics->gravity().y : kGravity;
    fall_speed_ += g * frame_seconds();
    // Touching ground clears the speed, so it cannot build up while the animal stands. From rest,
    // a 0.02 s frame gives about 0.196 m/s and a step of about 0.004 m.
    if (c->move(Vec3(0, -fall_speed_ * frame_seconds(), 0)) & engine::CharacterController::below) fall_speed_ = 0;
}

// ---- clips

void JoystickRider::play(const std::string& clip) {
    if (!player) return;
    if (auto* anim = player->get_component<engine::Animation>()) anim->play(clip);
}

float JoystickRider::clip_length(const std::string& clip) const {
    const engine::GameObject* p = player.get();
    const auto* anim = p ? p->get_component<engine::Animation>() : nullptr;
    // Zero for a missing player or Animation, so a waiting action simply adds no clip time.
    return anim ? anim->length(clip) : 0.0f;
}

void JoystickRider::next_idle_clip() {
    // Stored even during an action, so return_from_action() goes back to the newest idle clip.
    previous_State_ani = entry(AnimationClipsIdle, animIndex);
    const bool playing = action_playing();
    if (!playing) play(previous_State_ani);
    // The index alternates between 2 and 1, so entry 0 is not reached by this step.
    if (!playing || tuning_.idle_advances_during_actions) animIndex = animIndex + 1 > 2 ? 1 : animIndex + 1;
}

void JoystickRider::walk_clip(int n) {
    previous_State_ani = entry(tuning_.walk_stores_walk_clip ? AnimationClipsWalk : AnimationClipsIdle, animIndex);
    // Walking goes on during a jump or an attack, but its clip must not replace the action's.
    if (!action_playing()) play(entry(AnimationClipsWalk, n));
}

// ---- actions

void JoystickRider::start_requested_actions() {
    if (once) {
        // Cleared whether or not the jump starts, so a request made during a jump is dropped, not
        // queued.
        once = false;
        if (!isJumping) start_routine(jump(), "jump");
    }
    if (once_ani) {
        once_ani = false;
        // Each action blocks only itself; an attack may start while a jump runs.
        if (!isAttacking) start_routine(attack(), "attack");
    }
}

void JoystickRider::return_from_action() {
    play(previous_State_ani.empty() ? entry(AnimationClipsIdle, 2) : previous_State_ani);
}

engine::Routine JoystickRider::jump() {
    isJumping = true;
    if (tuning_.woof) scene_helpers::play_named_sound(world(), "Dog_woof", this);
    play(jump_clip());
    co_await engine::wait_seconds(tuning_.jump_wait);
    // The player's world position, so a player under a parent is lifted where it stands.
    if (engine::CharacterController* c = controller.get()) {
        c->transform().set_position(player->transform().position() + Vec3(0, tuning_.jump_height, 0));
        // The fall begins from zero at the top of the lift, free of speed gathered before it.
        fall_speed_ = 0;
    }
    // Counted from the lift, so isJumping stays set for jump_wait plus the full clip length.
    co_await engine::wait_seconds(clip_length(jump_clip()));
    return_from_action();
    isJumping = false;
}

engine::Routine JoystickRider::attack() {
    // An attack makes the player take hold of the knob again. This does not move the knob back to
    // rest.
    isJoyStickTouched = false;
    isAttacking = true;
    if (tuning_.woof) scene_helpers::play_named_sound(world(), "Dog_woof", this);
    play("attack");
    co_await engine::wait_seconds(clip_length("attack"));
    return_from_action();
    isAttacking = false;
}
