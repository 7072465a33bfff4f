#pragma once
// Where the ambulance picks the patient up: once the vehicle has come to rest
// inside the zone, it is held there (the driving controller stops sending
// input and the brakes stay on) and the stretcher sets off along its path into
// the ambulance, whose door and inner zones take it from there. Once the
// stretcher is inside (its object hidden), the vehicle is released, the next
// goal appears and the guidance arrow turns to it. While the vehicle is near
// the spot, and then on it, a hint line says to slow down and to stop: a
// player who drives through does not see the stretcher wait. A vehicle that
// came to rest near the spot but not on it is told to creep onto it; while
// the stretcher rolls in, the line says to wait.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/vehicle/path_follower.h"

namespace engine {
class CarController;
}

class LoadingSpot : public engine::Behaviour {
    ENGINE_COMPONENT(LoadingSpot)
public:
    engine::Ref<engine::PathFollower> trolley;  // the stretcher's path, off until the vehicle stops
    engine::Ref<engine::GameObject> marker;     // the glowing spot, hidden once loading starts
    float stop_speed = 1.0f;                    // m/s, > 0; slower than this every way counts as at rest
    engine::Ref<engine::GameObject> next_goal;  // shown once the stretcher is in; may be unset
    engine::Ref<engine::GameObject> arrow;      // guidance arrow (LookAtTarget) to turn to it; may be unset
    engine::Ref<engine::GameObject> hint;       // the hint line (its text on it or a child); unset: "Stop Hint"
    float near_distance = 35;                   // metres from the spot where the slow-down hint shows
    std::string near_text = "SLOW DOWN: stop on the blue loading spot";
    std::string on_text = "STOP here to load the patient";
    std::string short_text = "Almost there: drive slowly onto the blue spot";
    std::string loading_text = "Loading the patient: wait for the doors to close";
    bool loading = false;                       // the stretcher is on its way
    bool loaded = false;                        // it is in and the vehicle is free again

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_stay(engine::Collider& other) override;
    void update() override;

private:
    void show_hint(const std::string* text);  // null hides it
    // The nearest vehicle (root tagged "bus") within near_distance, or null.
    const engine::CarController* vehicle_near() const;
    const std::string* approach_hint() const;
    bool at_rest(const engine::CarController& car) const;  // slower than stop_speed every way

    double on_spot_at_ = -1;   // game time the vehicle was last seen on the spot
    const std::string* shown_ = nullptr;
};
