/*
 * Runs a state machine whose states each name a clip. Files load on first need: the controller
 * decides which state is current, enter turns a state change into a speed and a clip on the
 * player, and step drives both every frame. Clip lengths are passed on to the controller whenever
 * clips or a controller arrive, whichever comes first.
 */
#include "platform/anim/animator.h"

#include "platform/anim/animation_system.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"

namespace engine {

ENGINE_REGISTER(Animator);

Animator::Animator() : binding_(*this) {}

void Animator::describe(Fields& f) {
    Component::describe(f);
    f.field("controller", controller);
    f.field("clip_files", clip_files);
    f.field("unscaled_time", unscaled_time);
    // Registered by name, so that a message, such as one from an animation event, can call them.
    f.method("SetTrigger", &Animator::set_trigger_bound);
    f.method("Play", &Animator::play_bound);
}

// ---- lifecycle and loading ----

void Animator::on_enable() {
    world().system<AnimationSystem>().add(*this);
    ready();
}

void Animator::on_disable() {
    // Uses the lookup that may return null, as there is nothing to leave when the system doesn't
    // exist.
    if (AnimationSystem* s = world().find_system<AnimationSystem>()) s->remove(*this);
}

bool Animator::load_files() {
    // Assumes failure until everything has loaded, so each early return leaves a state that
    // ready() won't retry, and a bad file isn't read and reported on every call.
    load_ = Load::failed;
    if (!controller.empty()) {
        std::string text;
        if (!binding_.read_file(controller, "controller", text)) return false;
        std::string error;
        std::optional<AnimatorController> c = AnimatorController::parse(text, &error, binding_.resolve(controller).string());
        if (!c) {
            binding_.warn("controller file '" + controller + "': " + error);
            return false;
        }
        controller_ = std::move(*c);
    }
    if (!binding_.load_clip_files(clip_files)) return false;
    load_ = Load::done;
    if (controller_)
        for (const AnimationClip& c : player().clips()) controller_->set_clip_length(c.name, c.length);
    return true;
}

// Lets callers set parameters or play states before the component was ever enabled, since the
// first call does the loading. Null means that loading failed or there is no controller, and the
// setters then do nothing.
AnimatorController* Animator::ready() {
    if (load_ == Load::pending) load_files();
    return load_ == Load::done && controller_ ? &*controller_ : nullptr;
}

void Animator::set_controller(AnimatorController c) {
    // This controller survives a later first load only when the `controller` setting is empty;
    // otherwise the file's controller replaces it.
    controller_ = std::move(c);
    for (const AnimationClip& clip : player().clips()) controller_->set_clip_length(clip.name, clip.length);
}

void Animator::add_clip(AnimationClip clip) {
    // The name and length must be read before the clip is moved into the player.
    if (controller_) controller_->set_clip_length(clip.name, clip.length);
    binding_.player().add_clip(std::move(clip));
}

// ---- parameters ----

void Animator::set_bool(std::string_view name, bool value) {
    if (AnimatorController* c = ready()) c->set_bool(name, value);
}

// The getters don't trigger loading: before it they give false or 0, not the defaults of a
// controller file.
bool Animator::get_bool(std::string_view name) const { return controller_ && controller_->get_bool(name); }

void Animator::set_trigger(std::string_view name) {
    if (AnimatorController* c = ready()) c->set_trigger(name);
}

void Animator::reset_trigger(std::string_view name) {
    if (AnimatorController* c = ready()) c->reset_trigger(name);
}

void Animator::set_integer(std::string_view name, int value) {
    if (AnimatorController* c = ready()) c->set_int(name, value);
}

int Animator::get_integer(std::string_view name) const { return controller_ ? controller_->get_int(name) : 0; }

void Animator::set_float(std::string_view name, float value) {
    if (AnimatorController* c = ready()) c->set_float(name, value);
}

float Animator::get_float(std::string_view name) const { return controller_ ? controller_->get_float(name) : 0.0f; }

// ---- states ----

bool Animator::play(std::string_view state) {
    AnimatorController* c = ready();
    if (!c) return false;
    std::optional<AnimatorStateChange> change = c->play(state);
    if (!change) {
        if (binding_.first_time("state", state)) binding_.warn("no state '" + std::string(state) + "' to play");
        return false;
    }
    enter(*change);
    return true;
}

const std::string& Animator::current_state() const {
    static const std::string none;
    return controller_ ? controller_->current_state() : none;
}

// A state without a clip, or with one that isn't loaded, still becomes current; the player merely
// stops, and the objects keep their last pose.
void Animator::enter(const AnimatorStateChange& change) {
    AnimationPlayer& p = binding_.player();
    if (change.clip.empty()) {
        p.stop();
        return;
    }
    if (!p.clip(change.clip)) {
        if (binding_.first_time("clip", change.clip))
            binding_.warn("state '" + change.to + "' plays clip '" + change.clip + "', which is not loaded");
        p.stop();
        return;
    }
    // Speed goes first because play() picks the starting end from its sign: at -1 the clip begins
    // at its end. The forced restart matters when two states share a clip, which would otherwise
    // carry on from its old position.
    p.set_speed(change.speed);
    p.play(change.clip, true);
}

void Animator::step(const Time& t) {
    if (load_ != Load::done || !controller_) return;
    const float dt = unscaled_time ? t.unscaled_delta_time : t.delta_time;
    // The controller moves first, so a new state's clip is posed in the same frame. Events fire
    // during the advance after it, so a trigger they set is seen by the next frame's update.
    if (std::optional<AnimatorStateChange> change = controller_->update(dt)) enter(*change);
    binding_.advance(dt);
}

}  // namespace engine
