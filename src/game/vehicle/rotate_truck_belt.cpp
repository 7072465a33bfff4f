/*
 * Turns the rpm of each front wheel into playback of the track clip on the same side. Each seen
 * frame, the active scene's name and the object's tag decide whether the step runs, and the step
 * then handles right and left independently. Nothing is remembered between frames here.
 */
#include "game/vehicle/rotate_truck_belt.h"

#include "platform/anim/animation.h"
#include "platform/core/class_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

ENGINE_REGISTER(RotateTruckBelt);

namespace {
constexpr const char* kTrackClip = "Take 001";
}

void RotateTruckBelt::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("WheelFR", WheelFR);
    f.field("WheelFL", WheelFL);
    f.field("ChainR", ChainR);
    f.field("ChainL", ChainL);
}

// The two scene lists don't overlap, so the sum stays at 0 or 1. Level16 needs the tag: untagged
// it gives 0, tagged 1.
int RotateTruckBelt::steps_in(std::string_view scene, bool tagged_snowtruck) {
    int steps = 0;
    if (scene == "Level01" || scene == "Level04" || scene == "Level09" || scene == "Level14") ++steps;
    if (scene == "Level07" || scene == "Level11" || (scene == "Level16" && tagged_snowtruck)) ++steps;
    return steps;
}

void RotateTruckBelt::update() {
    if (world().unseen(*this, engine::World::FrameHook::update)) return;  // the treads' look only
    const int steps = steps_in(world().scenes().active_name(), game_object().compare_tag("snowtruck"));
    for (int i = 0; i < steps; ++i) track_step();
}

void RotateTruckBelt::track_step() {
    run_track(*WheelFR, *ChainR);
    run_track(*WheelFL, *ChainL);
}

void RotateTruckBelt::run_track(engine::WheelCollider& wheel, engine::GameObject& chain) {
    // A chain without an Animation is passed over, and the other track still runs.
    if (auto* anim = chain.get_component<engine::Animation>()) run_track(wheel.rpm(), *anim);
}

// At exactly 1 or -1 rpm no branch matches, so the clip keeps its last state.
void RotateTruckBelt::run_track(float rpm, engine::Animation& chain) {
    // The clip is authored so that playing it backwards moves the tread forwards.
    if (rpm > 1) {
        chain.set_speed(kTrackClip, -1);
        chain.play(kTrackClip);
    }
    if (rpm > -1 && rpm < 1) chain.stop();
    if (rpm < -1) {
        chain.set_speed(kTrackClip, 1);
        chain.play(kTrackClip);
    }
}
