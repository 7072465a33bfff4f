/*
 * Plays named clips through the player held by binding_, which this component feeds with clips,
 * speeds and frame time. Clip files load on the first ready() call, made by on_enable() when it
 * plays automatically, or else by play(). start() then picks the clip, sets its speed and plays
 * it, and step() advances it. Speeds are kept here by clip name, because the player's speed is set
 * anew at each start.
 */
#include "platform/anim/animation.h"

#include "platform/anim/animation_system.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"

namespace engine {

ENGINE_REGISTER(Animation);

Animation::Animation() : binding_(*this) {}

void Animation::describe(Fields& f) {
    Component::describe(f);
    f.field("clip_files", clip_files);
    f.field("clip", clip);
    f.field("play_automatically", play_automatically);
    f.field("unscaled_time", unscaled_time);
    f.method("Play", &Animation::play_bound);
    f.method("Stop", &Animation::stop);
}

// ---- lifecycle ----

void Animation::on_enable() {
    world().system<AnimationSystem>().add(*this);
    // A component made in code has no clips yet when it is first enabled.
    if (play_automatically && ready() && !player().clips().empty()) start({}, true);
}

void Animation::on_disable() {
    // Uses find_system() with a null check, because system() would create the system just to leave
    // it.
    if (AnimationSystem* s = world().find_system<AnimationSystem>()) s->remove(*this);
}

bool Animation::ready() {
    // A failed load is not tried again here, so play() then keeps returning false.
    if (load_ == Load::pending) load_clip_files();
    return load_ == Load::done;
}

bool Animation::load_clip_files() {
    load_ = binding_.load_clip_files(clip_files) ? Load::done : Load::failed;
    return load_ == Load::done;
}

void Animation::add_clip(AnimationClip c) { binding_.player().add_clip(std::move(c)); }

// ---- playing ----

const std::string& Animation::default_clip() const {
    const auto& clips = player().clips();
    // With no clip named, the player's first clip is the default.
    return clip.empty() && !clips.empty() ? clips.front().name : clip;
}

bool Animation::play(std::string_view name) { return ready() && start(name, false); }

bool Animation::start(std::string_view name, bool restart) {
    const std::string_view chosen = name.empty() ? std::string_view(default_clip()) : name;
    if (!player().clip(chosen)) {
        if (binding_.first_time("clip", chosen)) binding_.warn("no clip '" + std::string(chosen) + "' to play");
        return false;
    }
    // Set before playing, so the clip does not start at the previous one's speed.
    binding_.player().set_speed(speed(chosen));
    return binding_.player().play(chosen, restart);
}

void Animation::stop() { binding_.player().stop(); }

bool Animation::is_playing() const { return player().is_playing(); }

bool Animation::is_playing(std::string_view name) const {
    return player().is_playing() && player().current_clip() == name;
}

const std::string& Animation::current_clip() const { return player().current_clip(); }
float Animation::time() const { return player().time(); }
float Animation::length(std::string_view name) const { return player().length(name); }

void Animation::set_speed(std::string_view name, float s) {
    // The current clip changes speed at once; any other keeps the value for its next start.
    // Setting "Up" to 2 while "Down" plays leaves "Down" alone.
    if (player().current_clip() == name) binding_.player().set_speed(s);
    for (auto& [clip_name, clip_speed] : speeds_)
        if (clip_name == name) {
            clip_speed = s;
            return;
        }
    speeds_.emplace_back(std::string(name), s);
}

float Animation::speed(std::string_view name) const {
    for (const auto& [clip_name, clip_speed] : speeds_)
        if (clip_name == name) return clip_speed;
    return 1;
}

void Animation::step(const Time& t) {
    // Does not load files itself: until a load has succeeded, frames pass without effect.
    if (load_ != Load::done) return;
    binding_.advance(unscaled_time ? t.unscaled_delta_time : t.delta_time);
}

}  // namespace engine
