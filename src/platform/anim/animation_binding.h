#pragma once
// What the Animation and Animator components share: one AnimationPlayer bound
// to the object that carries the component and to its descendants. Sampled
// values land on the object a track's path names; events become messages to
// the component's object. Files are read from the game's content folder.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_player.h"

namespace engine {

class Component;
class GameObject;

class AnimationBinding {
public:
    explicit AnimationBinding(Component& owner);
    AnimationBinding(const AnimationBinding&) = delete;
    AnimationBinding& operator=(const AnimationBinding&) = delete;

    AnimationPlayer& player() { return player_; }
    const AnimationPlayer& player() const { return player_; }

    // Relative to the content folder when a content is set, else to the
    // working directory; empty for a name that would lead out of it (an
    // absolute path, a '..' part: see Content::bad_resource_name).
    std::filesystem::path resolve(const std::string& file) const;
    // The whole text of a content file; false after one warning naming it and
    // the object (a name that leads outside is refused unread).
    bool read_file(const std::string& file, const char* what, std::string& text) const;
    // Reads clip files into the player; false after one warning naming the
    // first file that failed and the object.
    bool load_clip_files(const std::vector<std::string>& files);

    // Moves the player on by dt seconds, posing the objects and sending its events.
    void advance(float dt);

    // "<Class> on '<object path>': <problem>".
    void warn(const std::string& problem) const;
    // True the first time it is asked about `key` of this `kind`, so a
    // warning is given once.
    bool first_time(std::string_view kind, std::string_view key);

private:
    void apply(const std::string& path, AnimProperty property, const AnimValue& value);
    GameObject* target(const std::string& path);
    void send(const AnimationEvent& event);

    Component& owner_;
    AnimationPlayer player_;
    // Made once, so advancing builds no callbacks.
    AnimationPlayer::ApplyCallback apply_;
    AnimationPlayer::EventCallback send_;
    struct Warned {
        std::string kind, key;
    };
    std::vector<Warned> warned_;
    // Objects the tracks' paths name, keyed by the track's own path string:
    // found once, again after the clips or the scene's objects change.
    struct Target {
        const std::string* path;
        GameObject* object;
    };
    std::vector<Target> targets_;
    uint64_t targets_hierarchy_ = 0;
    uint64_t targets_clips_ = 0;
};

}  // namespace engine
