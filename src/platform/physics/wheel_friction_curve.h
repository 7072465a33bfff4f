#pragma once
// Tyre grip against slip: rises from nothing to the extremum, falls to the
// asymptote and stays there. Values are multiples of the wheel's load (1 =
// the load itself), scaled by the stiffness.
#include <string>
#include <vector>

namespace engine {

struct WheelFrictionCurve {
    float extremum_slip = 0.4f;     // slip of the peak, > 0
    float extremum_value = 1.0f;    // grip at the peak, >= 0
    float asymptote_slip = 0.8f;    // slip where the fall ends, > extremum_slip
    float asymptote_value = 0.5f;   // grip beyond it, >= 0
    float stiffness = 1.0f;         // multiplier, >= 0

    // Grip at |slip|.
    float evaluate(float slip) const;
    // Grip at |slip|, and its slope against |slip| in `slope`.
    float evaluate(float slip, float& slope) const;
    // Grip per unit of slip near zero.
    float initial_slope() const { return 2.0f * extremum_value * stiffness / extremum_slip; }
    float peak() const;
    // The spin w (rad/s) a wheel ends a step with when it starts at w0 and the
    // ground pulls it back by `pull`·grip: w = w0 - pull·sign(s)·grip(s), with
    // s = (w·radius - v)/den. The root lies between rolling (v/radius) and w0;
    // where there are several (past the peak), one of them.
    float spin_after_pull(float w0, float v, float den, float radius, float pull) const;
    // Empty when usable, else what is wrong.
    std::string problem() const;

    // Scene data writes a curve as five numbers in the order of the fields.
    std::vector<float> to_list() const;
    // False (curve unchanged) unless the list holds five numbers that make a usable curve.
    bool from_list(const std::vector<float>& list, std::string& why);
    bool operator==(const WheelFrictionCurve&) const = default;
};

}  // namespace engine
