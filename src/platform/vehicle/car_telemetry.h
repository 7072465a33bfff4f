#pragma once
// Readings of one car for an on-screen overlay: what is shown is the
// overlay's business; this keeps the flags and samples the numbers every
// physics step.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace engine {

class CarController;

class CarTelemetry : public Behaviour {
    ENGINE_COMPONENT(CarTelemetry)
public:
    struct WheelReading {
        float rpm = 0;
        float forward_slip = 0;
        float sideways_slip = 0;
        float load = 0;         // newtons
        float compression = 0;  // 0..1
        bool grounded = false;
    };

    Ref<CarController> target;
    bool display = false;
    bool curve_display = false;

    void describe(Fields& f) override;
    void fixed_update() override;
    void toggle_display() { display = !display; }
    void toggle_curve_display() { curve_display = !curve_display; }

    float speed_kmh = 0;
    float engine_rpm = 0;
    int gear = 0;
    float throttle = 0, brake = 0, steering = 0;
    std::vector<WheelReading> wheels;
};

}  // namespace engine
