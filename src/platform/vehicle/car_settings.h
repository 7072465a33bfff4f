#pragma once
// Driver aids and modes of one vehicle, read by its car controller every
// physics step. The mode counters may count on past their last mode; they
// wrap round.
#include "platform/core/behaviour.h"

namespace engine {

class CarSettings : public Behaviour {
    ENGINE_COMPONENT(CarSettings)
public:
    bool external_input = false;  // the driving code sends nothing while set
    bool abs_bypass = false;      // brakes lock freely (a parked vehicle) whatever `abs` says
    bool abs = true;              // anti-lock brakes
    bool traction_control = true;
    bool stability_control = true;
    int traction_axle = 0;        // 0 the vehicle's own, 1 rear, 2 front, 3 all wheels
    int stabilizer = 0;           // anti-roll: 0 normal, 1 off, 2 stiff

    void describe(Fields& f) override;

    bool abs_active() const { return abs && !abs_bypass; }
    int traction_axle_mode() const { return wrap(traction_axle, 4); }
    // Multiplier on the vehicle's anti-roll stiffness.
    float stabilizer_factor() const;

private:
    static int wrap(int v, int n) { return ((v % n) + n) % n; }
};

}  // namespace engine
