/*
 * Keeps a list of clips and one play position, and turns elapsed time into a pose and a run of
 * events. play picks the clip and sets the position; advance then moves it, with step_time
 * clamping a one-shot clip at its ends and step_looping wrapping a looping one. Both gather the
 * events crossed on the way, which advance hands out after the pose.
 */
#include "platform/anim/animation_player.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace engine {
namespace {

// Passes through a short looping clip fired in one advance, at most; a long
// hitch would otherwise fire its events dozens of times.
constexpr int kMaxLoopsPerAdvance = 4;

}  // namespace

// The revision moves on for a replacement as well, since the old clip's track strings go away with
// it. Replacing in place keeps the index, so current_ still means the clip of the same name.
void AnimationPlayer::add_clip(AnimationClip clip) {
    ++clips_revision_;
    for (AnimationClip& c : clips_) {
        if (c.name == clip.name) {
            c = std::move(clip);
            return;
        }
    }
    clips_.push_back(std::move(clip));
}

const AnimationClip* AnimationPlayer::clip(std::string_view name) const {
    for (const AnimationClip& c : clips_) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

float AnimationPlayer::length(std::string_view name) const {
    const AnimationClip* c = clip(name);
    return c ? c->length : 0.0f;
}

const std::string& AnimationPlayer::current_clip() const {
    static const std::string none;
    return current_ < 0 ? none : clips_[static_cast<size_t>(current_)].name;
}

bool AnimationPlayer::play(std::string_view name, bool restart) {
    const AnimationClip* c = clip(name);
    if (!c) {
        if (warned_.emplace(name).second) Log::warning("animation: no clip \"" + std::string(name) + "\" to play");
        return false;
    }
    const int index = static_cast<int>(c - clips_.data());
    if (playing_ && index == current_ && !restart) return true;
    current_ = index;
    playing_ = true;
    at_start_ = true;
    // The starting end depends on the speed at this moment, so a negative speed has to be set
    // before play.
    time_ = speed_ < 0 ? c->length : 0.0f;
    return true;
}

void AnimationPlayer::stop() { playing_ = false; }

void AnimationPlayer::set_speed(float speed) {
    if (std::isfinite(speed)) speed_ = speed;
}

// Splits the move at each seam. With length 1, time 0.75 and delta 0.5, the first pass collects
// events after 0.75 up to 1, then 0.25 is left; the second runs from -1 to 0.25, so an event at 0
// is included, and time_ ends at 0.25.
void AnimationPlayer::step_looping(const AnimationClip& c, float delta,
                                   std::vector<const AnimationEvent*>& crossed) {
    const bool backwards = delta < 0;
    float t = time_;
    float left = delta;
    bool edge_counts = at_start_ && !backwards;
    at_start_ = false;
    for (int pass = 0;; ++pass) {
        const float target = t + left;
        const bool inside = backwards ? target > 0 : target < c.length;
        const float from = !edge_counts ? t : (backwards ? c.length + 1 : -1.0f);
        if (inside || pass >= kMaxLoopsPerAdvance) {
            c.events_between(from, target, backwards, crossed);
            // fmod keeps the sign of its first argument, so the length is added and the remainder
            // taken again: with length 1, a target of -0.25 becomes 0.75.
            time_ = inside ? target : std::fmod(std::fmod(target, c.length) + c.length, c.length);
            return;
        }
        c.events_between(from, backwards ? 0.0f : c.length, backwards, crossed);
        left = backwards ? target : target - c.length;
        t = backwards ? c.length : 0.0f;
        // Each new pass crosses the seam, so the events sitting on it fire every loop.
        edge_counts = true;
    }
}

bool AnimationPlayer::step_time(const AnimationClip& c, float delta, std::vector<const AnimationEvent*>& crossed) {
    // A looping clip of zero length takes the clamped path below, as fmod by zero would give NaN.
    if (c.loop && c.length > 0) {
        step_looping(c, delta, crossed);
        return true;
    }
    const bool backwards = delta < 0 || (delta == 0 && speed_ < 0);
    // Events at exactly the starting time are left out, so a fresh forward start begins at -1 to
    // let those at 0 through.
    const float from = at_start_ && !backwards ? -1.0f : time_;
    const float target = std::clamp(time_ + delta, 0.0f, c.length);
    c.events_between(from, target, backwards, crossed);
    time_ = target;
    at_start_ = false;
    return backwards ? target > 0 : target < c.length;
}

void AnimationPlayer::advance(float dt, const ApplyCallback& apply, const EventCallback& on_event) {
    if (!playing_ || current_ < 0) return;
    const AnimationClip& c = clips_[static_cast<size_t>(current_)];
    const float delta = (std::isfinite(dt) && dt > 0 ? dt : 0.0f) * speed_;
    std::vector<const AnimationEvent*> crossed;
    // Cleared before the events go out, so a handler that plays the next clip at this one's end is
    // not stopped again.
    if (!step_time(c, delta, crossed)) playing_ = false;
    // Copied before any callback runs: a callback may add clips or play
    // another one, which would move or change what `c` refers to.
    std::vector<AnimationEvent> events;
    events.reserve(crossed.size());
    for (const AnimationEvent* e : crossed) events.push_back(*e);
    const float t = time_;
    if (apply) c.sample(t, apply);
    if (on_event) {
        for (const AnimationEvent& e : events) on_event(e);
    }
}

}  // namespace engine
