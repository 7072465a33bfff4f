#pragma once
// The tracked plow's caterpillar tracks: each track's clip runs one way while
// its front wheel rolls forward, the other way in reverse, and stops at rest.
// Only in the scenes that carry the tracked truck.
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/wheel_collider.h"

namespace engine {
class Animation;
}

class RotateTruckBelt : public engine::Behaviour {
    ENGINE_COMPONENT(RotateTruckBelt)
public:
    engine::Ref<engine::WheelCollider> WheelFR, WheelFL;
    engine::Ref<engine::GameObject> ChainR, ChainL;  // each with an Animation holding "Take 001"

    void describe(engine::Fields& f) override;
    void update() override;

    // How many times a frame the track step runs in `scene` (0 or 1).
    static int steps_in(std::string_view scene, bool tagged_snowtruck);
    // One track: plays, reverses or stops its clip for the wheel's rpm.
    static void run_track(float rpm, engine::Animation& chain);

private:
    void track_step();
    static void run_track(engine::WheelCollider& wheel, engine::GameObject& chain);
};
