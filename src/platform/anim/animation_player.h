#pragma once
// Plays animation clips on one target through callbacks, so it knows nothing
// of scene objects: the component turns samples into transforms and events
// into method calls.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace engine {

class AnimationPlayer {
public:
    using ApplyCallback = AnimationClip::Visitor;
    using EventCallback = std::function<void(const AnimationEvent& event)>;

    // Replaces a clip of the same name.
    void add_clip(AnimationClip clip);
    const AnimationClip* clip(std::string_view name) const;
    const std::vector<AnimationClip>& clips() const { return clips_; }  // in the order added
    float length(std::string_view name) const;  // 0 for an unknown clip
    // Moves on with every add_clip (which may move the clips in memory).
    uint64_t clips_revision() const { return clips_revision_; }

    // Starts `name` from its start, or from its end when speed is negative.
    // Playing the clip that is already playing carries on from where it is
    // (so flipping the speed reverses it mid-way) unless `restart` is set.
    // An unknown name warns once and returns false.
    bool play(std::string_view name, bool restart = false);
    void stop();
    bool is_playing() const { return playing_; }
    const std::string& current_clip() const;  // "" before anything was played
    float time() const { return time_; }      // seconds into the current clip

    // Playback rate: 1 normal, 0 frozen, negative backwards; any finite value.
    void set_speed(float speed);
    float speed() const { return speed_; }

    // Moves time on by dt seconds of game time, fires the events crossed and
    // applies the pose at the new time. A clip that does not loop stops at its
    // end (start when backwards) after applying the final pose and firing the
    // events up to there, once. Events are delivered after the pose, so a
    // handler may play, stop or add clips; `apply` itself must not.
    void advance(float dt, const ApplyCallback& apply, const EventCallback& on_event);

private:
    // Moves time_ and collects crossed events; false when the clip ended.
    bool step_time(const AnimationClip& c, float delta, std::vector<const AnimationEvent*>& crossed);
    void step_looping(const AnimationClip& c, float delta, std::vector<const AnimationEvent*>& crossed);

    std::vector<AnimationClip> clips_;
    uint64_t clips_revision_ = 0;
    int current_ = -1;  // index into clips_, which add_clip may reallocate
    float time_ = 0;
    float speed_ = 1;
    bool playing_ = false;
    // Nothing advanced yet since play(), so events at time 0 still fire. Not
    // so for events at the end when starting backwards: reversing an opening
    // door must not repeat the "opened" event it fired on the way out.
    bool at_start_ = false;
    std::unordered_set<std::string> warned_;
};

}  // namespace engine
