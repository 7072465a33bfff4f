#pragma once
// A racing car of the racing modes, on top of its CarController: follows the
// global behaviour preset, and raises a crash when the player's car hits
// something hard. The flag that a crash sets lives in game code, which
// listens through set_crash_listener.
#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/vehicle/race_car_settings.h"

namespace engine {

class CarController;
class Collision;

class RaceCarController : public Behaviour {
    ENGINE_COMPONENT(RaceCarController)
public:
    bool is_player = true;
    float crash_speed = 6;  // m/s of closing speed that counts as a crash, > 0

    using CrashListener = std::function<void(RaceCarController& car, const Collision& hit)>;
    // One listener for the process (the game's crash flag); empty to stop listening.
    static void set_crash_listener(CrashListener listener);

    void describe(Fields& f) override;
    void fixed_update() override;
    void on_collision_enter(Collision& collision) override;

    CarController* car() const;
    int crashes() const { return crashes_; }
    RacePreset applied_preset() const { return applied_; }

private:
    void apply(RacePreset p, CarController& car);
    mutable Ref<CarController> car_;  // found on first use
    RacePreset applied_ = RacePreset::racing;
    bool has_applied_ = false;
    float own_rear_grip_ = 1, own_steering_lock_ = 35;
    bool own_stability_ = true;
    int crashes_ = 0;
};

}  // namespace engine
