#pragma once
// Drives the object it sits on, and its descendants, through an animator
// state machine: parameters set by the game pick the state, each state plays
// one clip. The controller and clips come from JSON files in the game's
// content folder or from code. Events call bound methods like Animation's.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_binding.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"

namespace engine {

struct Time;

class Animator final : public Component {
    ENGINE_COMPONENT(Animator)
public:
    // Settings (scene data).
    std::string controller;               // controller file, relative to the content folder
    std::vector<std::string> clip_files;  // the clips its states play
    bool unscaled_time = false;           // runs on real time, for menus shown while the game is paused

    Animator();
    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;

    // Building in code instead of from files.
    void set_controller(AnimatorController c);
    void add_clip(AnimationClip clip);
    // Reads `controller` and `clip_files` (again). False after one warning
    // naming the file; the component then does nothing.
    bool load_files();

    // Unknown parameters, or ones of another type, warn once (see AnimatorController).
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    void set_trigger(std::string_view name);
    void reset_trigger(std::string_view name);
    void set_integer(std::string_view name, int value);
    int get_integer(std::string_view name) const;
    void set_float(std::string_view name, float value);
    float get_float(std::string_view name) const;

    // Goes straight to `state`, playing its clip from the start. An unknown
    // state warns once and returns false.
    bool play(std::string_view state);
    const std::string& current_state() const;  // "" before the first frame
    const AnimationPlayer& player() const { return binding_.player(); }

    // Once a frame, from AnimationSystem.
    void step(const Time& time);

private:
    enum class Load { pending, done, failed };
    // The controller, loading the files first if need be; null when there is none.
    AnimatorController* ready();
    void enter(const AnimatorStateChange& change);
    void set_trigger_bound(std::string name) { set_trigger(name); }
    void play_bound(std::string state) { play(state); }

    AnimationBinding binding_;
    std::optional<AnimatorController> controller_;
    Load load_ = Load::pending;
};

}  // namespace engine
