#pragma once
// The traffic spawner (on the scene object "Main Camera"): creates a traffic
// car from the resources "traffic0" / "traffic1" every 201 frames while the
// cars allow it, and "traffic2" once at the start.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class Taffic : public engine::Behaviour {
    ENGINE_COMPONENT(Taffic)
public:
    engine::Ref<engine::GameObject> traffic;  // the car spawned last
    float seconds = 2;                        // countdown, in OFFTime steps a frame
    float OFFTime = 0.01f;                    // taken off `seconds` every frame, whatever the frame time
    bool notinitialze = true;                 // spawning allowed
    int r = 0;                                // the last random choice, 0 or 1
    // Where the cars appear: the resource's own pose is taken relative to
    // this object; unset, the resource stands where it was stored.
    engine::Ref<engine::GameObject> spawn_point;

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

    int notcondition(int allowed);

private:
    void notcondition_bound(int allowed) { notcondition(allowed); }
    engine::GameObject* spawn(const char* resource);
};
