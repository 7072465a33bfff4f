/*
 * Gives a tyre's grip per unit of load for a given slip, and solves for the wheel spin that this
 * grip leaves after a step. The curve climbs to a peak at the extremum, eases to the asymptote and
 * stays level beyond it. The solver needs grip and slope together, so both come from one evaluate.
 * Its divisions rely on the limits that problem() checks; from_list applies them before it changes
 * the curve.
 */
#include "platform/physics/wheel_friction_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::evaluate(float slip) const {
    float slope;
    return evaluate(slip, slope);
}

// `slope` is taken against the slip's size, so it is the same for either sign. With extremum 0.4/1
// and asymptote 0.8/0.5, slips 0.2 and 0.6 both give 0.75 before stiffness.
float WheelFrictionCurve::evaluate(float slip, float& slope) const {
    const float s = std::abs(slip);
    float v;
    if (s < extremum_slip) {
        // Rises with slope 2·peak/slip at zero and flattens into the peak.
        const float x = s / extremum_slip;
        v = extremum_value * (1 - (1 - x) * (1 - x));
        slope = 2 * extremum_value * (1 - x) / extremum_slip;
    } else if (s < asymptote_slip) {
        const float span = asymptote_slip - extremum_slip;
        const float x = (s - extremum_slip) / span;
        const float ease = x * x * (3 - 2 * x);
        v = extremum_value + (asymptote_value - extremum_value) * ease;
        slope = (asymptote_value - extremum_value) * 6 * x * (1 - x) / span;
    } else {
        v = asymptote_value;
        slope = 0;
    }
    slope *= stiffness;
    return v * stiffness;
}

// Solves w = w0 - pull·grip(w), grip signed like the slip, so the answer lies between w0 and
// rolling. `pull` is the spin lost per unit of grip; radius and den must not be zero.
float WheelFrictionCurve::spin_after_pull(float w0, float v, float den, float radius, float pull) const {
    const float rolling = v / radius;
    if (w0 == rolling || !(pull > 0)) return w0 == rolling ? rolling : w0;
    // residual(w) is zero at the answer; its slope is 1 + pull·grip'·radius/den.
    auto residual = [&](float w, float& slope) {
        const float slip = (w * radius - v) / den;
        float grip_slope;
        const float grip = evaluate(slip, grip_slope);
        slope = 1 + pull * grip_slope * radius / den;
        return (w - w0) + pull * (slip > 0 ? grip : (slip < 0 ? -grip : 0.0f));
    };
    float ignored;
    // Up to the grip peak the residual only grows: if it changes sign there,
    // that is the root; otherwise the torque beats the grip and the wheel spins.
    const float way = w0 > rolling ? 1.0f : -1.0f;
    float peak_at = rolling + way * extremum_slip * den / radius;
    // The ground only slows the slip, so the search stops at w0.
    if ((peak_at - w0) * way > 0) peak_at = w0;
    // With rolling 20, peak at 28 and pull 5 at grip 1, w0 = 30 leaves +3 at the peak: the tyre
    // grips. w0 = 40 leaves -7, so the root lies between 28 and 40.
    const bool peak_negative = residual(peak_at, ignored) < 0, rolling_negative = residual(rolling, ignored) < 0;
    const bool grips = peak_negative != rolling_negative;
    float near = grips ? rolling : peak_at, far = grips ? peak_at : w0;
    const bool near_negative = grips ? rolling_negative : peak_negative;
    // Newton's steps from the near end, kept inside the bracket (halving it
    // when a step would leave it), until the step is below float precision.
    const float tolerance = 1e-6f * std::max({std::abs(near), std::abs(far), 1.0f});
    float w = near;
    for (int i = 0; i < 40; ++i) {
        float slope;
        const float r = residual(w, slope);
        if (r == 0) return w;
        if ((r < 0) == near_negative) near = w;
        else far = w;
        float next = w - r / slope;
        // Past the peak the slope can be zero or negative, and Newton's step may then point away
        // from the root.
        if (!(slope != 0) || !std::isfinite(next) || (next - near) * (next - far) >= 0) next = 0.5f * (near + far);
        const float moved = std::abs(next - w);
        w = next;
        if (moved <= tolerance || std::abs(far - near) <= tolerance) break;
    }
    return w;
}

// problem() allows an asymptote value above the extremum's, hence the larger of the two.
float WheelFrictionCurve::peak() const { return std::max(extremum_value, asymptote_value) * stiffness; }

std::string WheelFrictionCurve::problem() const {
    const float all[] = {extremum_slip, extremum_value, asymptote_slip, asymptote_value, stiffness};
    // Comes first because NaN would pass the comparisons below.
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
    // Built aside, in to_list's order, so a refused list leaves this curve as it was.
    WheelFrictionCurve c{list[0], list[1], list[2], list[3], list[4]};
    why = c.problem();
    if (!why.empty()) return false;
    *this = c;
    return true;
}

}  // namespace engine
