#pragma once
// Plays named clips on the object it sits on and its descendants: one clip at
// a time, each with its own playback speed. Clips come from JSON files in the
// game's content folder (`clip_files`) or from code (add_clip). Animation
// events call the bound method of that name on the object's components.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/animation_binding.h"
#include "platform/core/component.h"

namespace engine {

struct Time;

class Animation final : public Component {
    ENGINE_COMPONENT(Animation)
public:
    // Settings (scene data).
    std::vector<std::string> clip_files;  // clip files, relative to the content folder
    std::string clip;                     // the default clip; "" = the first one
    bool play_automatically = true;       // plays the default clip from its start on every enable
    bool unscaled_time = false;           // runs on real time, for menus shown while the game is paused

    Animation();
    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;

    void add_clip(AnimationClip clip);
    // Reads `clip_files` (again). False after one warning naming the file;
    // the component then plays nothing.
    bool load_clip_files();

    // Plays `name` ("" the default clip) from its start, or from its end when
    // its speed is negative; a clip already playing carries on. An unknown
    // name warns once and returns false.
    bool play(std::string_view name = {});
    void stop();
    bool is_playing() const;
    bool is_playing(std::string_view name) const;
    const std::string& current_clip() const;
    float time() const;                         // seconds into the current clip
    float length(std::string_view name) const;  // seconds; 0 for an unknown clip
    // 1 normal, negative backwards; reaches a playing clip at once.
    void set_speed(std::string_view name, float speed);
    float speed(std::string_view name) const;

    const AnimationPlayer& player() const { return binding_.player(); }

    // Once a frame, from AnimationSystem.
    void step(const Time& time);

private:
    enum class Load { pending, done, failed };
    bool ready();
    bool start(std::string_view name, bool restart);
    const std::string& default_clip() const;
    void play_bound(std::string name) { play(name); }

    AnimationBinding binding_;
    std::vector<std::pair<std::string, float>> speeds_;  // set by name, 1 when not
    Load load_ = Load::pending;
};

}  // namespace engine
