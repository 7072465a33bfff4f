#include "platform/physics/wheel_friction_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::evaluate(float slip) const {
    const float s = std::abs(slip);
    float v;
    if (s < extremum_slip) {
        // Rises with slope 2·peak/slip at zero and flattens into the peak.
        const float x = s / extremum_slip;
        v = extremum_value * (1 - (1 - x) * (1 - x));
    } else if (s < asymptote_slip) {
        const float x = (s - extremum_slip) / (asymptote_slip - extremum_slip);
        const float ease = x * x * (3 - 2 * x);
        v = extremum_value + (asymptote_value - extremum_value) * ease;
    } else {
        v = asymptote_value;
    }
    return v * stiffness;
}

float WheelFrictionCurve::peak() const { return std::max(extremum_value, asymptote_value) * stiffness; }

std::string WheelFrictionCurve::problem() const {
    const float all[] = {extremum_slip, extremum_value, asymptote_slip, asymptote_value, stiffness};
    for (float f : all)
        if (!std::isfinite(f)) return "a value is not a number";
    if (extremum_slip <= 0) return "extremum slip must be above zero";
    if (asymptote_slip <= extremum_slip) return "asymptote slip must be above the extremum slip";
    if (extremum_value < 0 || asymptote_value < 0 || stiffness < 0) return "values must not be negative";
    return {};
}

std::vector<float> WheelFrictionCurve::to_list() const {
    return {extremum_slip, extremum_value, asymptote_slip, asymptote_value, stiffness};
}

bool WheelFrictionCurve::from_list(const std::vector<float>& list, std::string& why) {
    if (list.size() != 5) {
        why = "expected five numbers [extremum slip, extremum value, asymptote slip, asymptote value, stiffness]";
        return false;
    }
    WheelFrictionCurve c{list[0], list[1], list[2], list[3], list[4]};
    why = c.problem();
    if (!why.empty()) return false;
    *this = c;
    return true;
}

}  // namespace engine
