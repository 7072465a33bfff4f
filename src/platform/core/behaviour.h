#pragma once
// A behaviour is a component with per-frame hooks, event hooks and timed routines.
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace engine {

class Collider;
class Collision;
class Gui;

class Behaviour : public Component {
public:
    // Per-frame hooks. The base versions note that a class does not use the
    // hook, so the frame loop stops calling it.
    virtual void update() { skip_.update = true; }
    virtual void fixed_update() { skip_.fixed_update = true; }
    virtual void late_update() { skip_.late_update = true; }
    virtual void on_gui(Gui& gui) { (void)gui, skip_.on_gui = true; }

    virtual void on_trigger_enter(Collider& other) { (void)other; }
    virtual void on_trigger_stay(Collider& other) { (void)other; }
    virtual void on_trigger_exit(Collider& other) { (void)other; }
    virtual void on_collision_enter(Collision& collision) { (void)collision; }
    virtual void on_application_quit() {}
    // The application went to the background (true: a phone call, the home
    // button, a minimised window) or came back (false).
    virtual void on_application_pause(bool paused) { (void)paused; }
    // After a scene load, with the build index of the loaded scene.
    virtual void on_level_was_loaded(int build_index) { (void)build_index; }

    // Timed routines: a started routine runs at once until its first wait.
    RoutineHandle start_routine(Routine routine, std::string_view name = {});
    // Starts a routine registered in describe() by name, with its argument if
    // it takes one; logs when unknown.
    RoutineHandle start_routine(std::string_view name, const Value& arg = {});
    void stop_routine(std::string_view name);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();

    struct SkipHooks {
        bool update = false, fixed_update = false, late_update = false, on_gui = false;
    };
    const SkipHooks& skipped_hooks() const { return skip_; }

private:
    SkipHooks skip_;
};

}  // namespace engine
