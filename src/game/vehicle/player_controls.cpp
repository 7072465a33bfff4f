/*
 * Turns a wish (forward, turn, brake) into the input a player would give, for an animal walked by
 * joystick or a vehicle. look() decides which of the two is controlled and stores it; body(),
 * position(), forward() and steer() then work from that stored answer, so look() comes first in a
 * frame. Walking drags a simulated thumb or mouse over the knob through events queued for the next
 * frame. Driving sets axis overrides or presses the HUD buttons, depending on the hands chosen.
 * Each side lets go of the other before it acts, so the two are not held together.
 */
#include "game/vehicle/player_controls.h"

#include <algorithm>
#include <cmath>

#include "game/modes/joystick_rider.h"
#include "game/vehicle/car_main.h"
#include "platform/core/input.h"
#include "platform/core/probes.h"
#include "platform/core/world.h"
#include "platform/ui/ui_rect.h"
#include "platform/vehicle/car_controller.h"

namespace {
constexpr double kRescanSeconds = 0.5;  // s of game time between looks for new joysticks

// The HUD's driving buttons, as the level scenes name them.
const char* kButtonNames[] = {"Accelerator", "Reverse", "Steer Left", "Steer Right", "Handbrake"};
// The order matches kButtonNames, and held_ and the want array in drive() use the same indices;
// change them together.
enum { kAccelerator, kReverse, kLeft, kRight, kHandbrake };

engine::PointerHandler* pointer_target(engine::GameObject* o) {
    if (!o) return nullptr;
    for (auto& c : o->components())
        if (auto* p = dynamic_cast<engine::PointerHandler*>(c.get())) return p;
    return nullptr;
}
}  // namespace

// CarMain is looked up by object name once, here; without one, look() can only answer animal or
// nothing.
PlayerControls::PlayerControls(engine::World& world, Hands hands, Pointer pointer)
    : world_(world), hands_(hands), pointer_(pointer) {
    if (engine::GameObject* o = world_.find("CarMain")) car_main_ = o->get_component<CarMain>();
}

// ---- what is controlled

PlayerControls::Controlled PlayerControls::look() {
    const float dt = world_.time().delta_time;
    rider_ = shown_rider();
    CarMain* main = car_main_.get();
    // A CarMain with no selected car counts as no vehicle, which lets body() dereference the
    // selected car later.
    const bool car = main && main->getSelectedCar();
    // A scene with joysticks drives only once its driving buttons are shown:
    // till then the truck waits for its animal.
    if (rider_) controlled_ = Controlled::animal;
    else if (car && (knobs_.empty() || driving_buttons_shown())) controlled_ = Controlled::vehicle;
    else controlled_ = Controlled::nothing;
    // The thumb comes up as soon as the animal is no longer controlled, even if steer() is not
    // called this frame.
    if (controlled_ != Controlled::animal && finger_down_) lift();
    // Forgetting the body makes the next walk start from speed 0, not from a jump since the last
    // one.
    if (controlled_ == Controlled::animal) measure_walk(dt);
    else seen_body_ = nullptr;
    return controlled_;
}

void PlayerControls::find_riders() {
    const double now = world_.time().time;
    // Scans again only when the hierarchy has changed and half a second has passed. A joystick
    // added 0.1 s after a scan is therefore found about 0.4 s later.
    if (scanned_ && (world_.hierarchy_version() == scanned_version_ || now - scanned_at_ < kRescanSeconds)) return;
    scanned_ = true;
    scanned_version_ = world_.hierarchy_version();
    scanned_at_ = now;
    knobs_.clear();
    for (engine::GameObject* o : world_.objects())
        if (!o->marked_for_destruction() && o->get_component<JoystickRider>()) knobs_.emplace_back(o);
}

// The first knob in scan order that is active, enabled and has an active animal wins. Knobs are
// kept as references and checked on each call, since they may be hidden or gone between scans.
JoystickRider* PlayerControls::shown_rider() {
    find_riders();
    for (const auto& knob : knobs_) {
        engine::GameObject* o = knob.get();
        if (!o || !o->active_in_hierarchy()) continue;
        JoystickRider* rider = o->get_component<JoystickRider>();
        engine::GameObject* animal = rider ? rider->player.get() : nullptr;
        if (rider->enabled() && animal && animal->active_in_hierarchy()) return rider;
    }
    return nullptr;
}

CarMain* PlayerControls::car_main() const { return car_main_.get(); }

// The accelerator alone stands for the whole set of driving buttons.
bool PlayerControls::driving_buttons_shown() const { return world_.find(kButtonNames[kAccelerator]) != nullptr; }

// Relies on the rider or selected car that the last look() found and does not check them again.
engine::GameObject* PlayerControls::body() const {
    switch (controlled_) {
        case Controlled::animal: return rider_->player.get();
        case Controlled::vehicle: return &car_main_->getSelectedCar()->game_object();
        case Controlled::nothing: break;
    }
    return nullptr;
}

engine::Vec3 PlayerControls::position() const {
    const engine::GameObject* b = body();
    return b ? b->transform().position() : engine::Vec3(0, 0, 0);
}

engine::Vec3 PlayerControls::forward() const {
    const engine::GameObject* b = body();
    return b ? b->transform().forward() : engine::Vec3(0, 0, 1);
}

void PlayerControls::measure_walk(float dt) {
    const engine::GameObject* b = body();
    const engine::Vec3 at = b->transform().position();
    if (b != seen_body_ || dt <= 0) {
        walking_speed_ = 0;
    } else {
        engine::Vec3 moved = at - seen_at_;
        moved.y = 0;
        // Only movement along the animal's heading counts, and backwards is negative: 0.05 m
        // forward in 0.02 s gives 2.5 m/s, a purely sideways slide gives 0.
        walking_speed_ = glm::dot(moved, b->transform().forward()) / dt;
    }
    seen_body_ = b;
    seen_at_ = at;
}

// ---- steering

void PlayerControls::steer(const Wish& wish) {
    switch (controlled_) {
        case Controlled::animal: walk(wish); break;
        case Controlled::vehicle: drive(wish); break;
        case Controlled::nothing: let_go(); break;
    }
}

void PlayerControls::let_go() {
    lift();
    release_vehicle();
}

// ---- the joystick side

engine::Vec2 PlayerControls::knob_target(engine::Vec2 rest, float travel, const Wish& wish) {
    engine::Vec2 push(std::clamp(wish.turn, -1.0f, 1.0f), std::clamp(wish.forward, -1.0f, 1.0f));
    // Keeps diagonals inside the knob's circle: (1, 1) becomes about (0.71, 0.71), while a half
    // push stays half.
    if (glm::length(push) > 1) push = glm::normalize(push);
    engine::Vec2 at = rest + push * travel;
    // The knob lets go of a thumb past the left quarter of the screen.
    constexpr float kQuarter = 0.25f, kMargin = 0.005f;
    // Positions here are shares of the screen: a rest of 0.2 with travel 0.1 and full right turn
    // gives 0.3, cut to 0.245.
    at.x = std::min(at.x, kQuarter - kMargin);
    return at;
}

engine::Vec2 PlayerControls::screen_size() const {
    const engine::Screen& s = world_.screen();
    return {static_cast<float>(std::max(s.width, 1)), static_cast<float>(std::max(s.height, 1))};
}

void PlayerControls::walk(const Wish& wish) {
    release_vehicle();
    JoystickRider& rider = *rider_;
    engine::GameObject& knob = rider.game_object();
    // After this lift the code below presses the new knob in the same call.
    if (finger_down_ && held_knob_.get() != &knob) lift();  // another joystick took over
    const bool still = std::abs(wish.forward) < 1e-3f && std::abs(wish.turn) < 1e-3f;
    // A centred wish takes the thumb off the knob instead of holding it in the middle.
    if (still) return lift();
    const auto* rect = knob.get_component<engine::UiRect>();
    if (!rect) return;
    const engine::Rect r = rect->screen_rect();
    const engine::Vec2 size = screen_size();
    if (!finger_down_) {  // press the knob where it stands
        held_knob_ = &knob;
        // The first call only presses, at the knob's centre in pixels; dragging starts with the
        // next call.
        finger_at({r.x + r.w / 2, r.y + r.h / 2}, true);
        return;
    }
    // The rest as the rider keeps it; the knob rests at its anchor before the rider's first frame.
    engine::Vec2 rest(rider.joystickOrigionalpos);
    if (rest == engine::Vec2(0, 0)) rest = rect->anchor_min;
    // Multiplying by the screen size turns the share into pixels, the unit of finger_.
    const engine::Vec2 target = knob_target(rest, rider.maxJoyDelta, wish) * size;
    // A thumb slides there; a jump would leave the knob behind.
    engine::Vec2 step = target - finger_;
    const float most = kDragStep * size.y;
    // Shortens the step to the limit but keeps its direction; later calls cover the rest of the
    // way.
    if (glm::length(step) > most) step *= most / glm::length(step);
    finger_at(finger_ + step, false);
}

void PlayerControls::finger_at(engine::Vec2 pixels, bool down) {
    finger_ = pixels;
    finger_down_ = true;
    // Fed with the next frame's events, as a real thumb's are: the knob sees
    // the press, each move and the lift for a whole frame.
    const bool mouse = pointer_ == Pointer::mouse;
    // The values are captured by copy because the function runs later, when finger_ may have moved
    // on.
    world_.input().feed_next_frame([pixels, down, mouse](engine::Input& in) {
        if (mouse) {
            // The position is set before the button so that the press lands on the knob.
            in.set_mouse_position(pixels);
            if (down) in.set_mouse_button(0, true);
        } else if (down) {
            in.touch_down(kFinger, pixels);
        } else {
            in.touch_move(kFinger, pixels);
        }
    });
}

void PlayerControls::lift() {
    // Callers may lift freely: with no finger down, no release is queued.
    if (!finger_down_) return;
    finger_down_ = false;
    held_knob_.reset();
    const engine::Vec2 at = finger_;
    const bool mouse = pointer_ == Pointer::mouse;
    world_.input().feed_next_frame([at, mouse](engine::Input& in) {
        if (mouse) in.set_mouse_button(0, false);
        else in.touch_up(kFinger, at);
    });
}

// ---- the vehicle side

void PlayerControls::drive(const Wish& wish) {
    lift();
    if (hands_ == Hands::keys) {
        engine::Input& in = world_.input();
        in.set_axis_override("Vertical", wish.forward);
        in.set_axis_override("Horizontal", wish.turn);
        // Jump is written only while braking and once more to clear it: brake on, on, off, off
        // writes 1, 1, 0 and then nothing.
        if (wish.brake || keys_braking_) in.set_axis_override("Jump", wish.brake ? 1.0f : 0.0f);
        keys_braking_ = wish.brake;
        return;
    }
    // In enum order. A forward or turn of exactly 0 holds neither button of its pair, and any
    // other size counts as a full press.
    const bool want[5] = {wish.forward > 0, wish.forward < 0, wish.turn < 0, wish.turn > 0, wish.brake};
    // Only changes are sent, so a held button gets one press and one release.
    for (int b = 0; b < 5; ++b)
        if (held_[b] != want[b]) press_button(b, want[b]);
}

void PlayerControls::release_vehicle() {
    if (hands_ == Hands::keys) {
        engine::Input& in = world_.input();
        in.set_axis_override("Vertical", 0.0f);
        in.set_axis_override("Horizontal", 0.0f);
        if (keys_braking_) in.set_axis_override("Jump", 0.0f);
        keys_braking_ = false;
        return;
    }
    for (int b = 0; b < 5; ++b)
        if (held_[b]) press_button(b, false);
}

void PlayerControls::press_button(int b, bool on) {
    // Recorded before the press is delivered, so held_ follows the wish even if neither a button
    // nor a CarMain takes it.
    held_[b] = on;
    // The on-screen button when it is there, else CarMain's handler directly.
    if (engine::PointerHandler* p = pointer_target(world_.find(kButtonNames[b]))) {
        if (on) p->pointer_down();
        else p->pointer_up();
        return;
    }
    CarMain* car = car_main_.get();
    if (!car) return;
    switch (b) {
        case kAccelerator: on ? car->AcceleratorDown(nullptr) : car->AcceleratorUp(nullptr); break;
        // Reverse is set as a flag on CarMain, where the other four go through its handlers.
        case kReverse: car->isReversePressed = on; break;
        case kLeft: on ? car->SteerLeftDown() : car->SteerLeftUp(); break;
        case kRight: on ? car->SteerRightDown() : car->SteerRightUp(); break;
        case kHandbrake: on ? car->HandBrakeDown() : car->HandBrakeUp(); break;
    }
}
