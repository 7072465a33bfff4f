/*
 * Holds the friction curve to two promises: the slope it reports is the slope of its own grip, and
 * the spin it solves for balances one step. The first is checked against a finite difference of
 * evaluate(), the second by putting the solved spin back into residual(), which restates the step
 * equation mostly in double.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/wheel_friction_curve.h"

using namespace engine;

namespace {

const WheelFrictionCurve kForward{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
const WheelFrictionCurve kStiff{0.2f, 1.2f, 0.5f, 0.75f, 1.6f};

// w - w0 + pull·sign(s)·grip(s), as the solve must zero it.
double residual(const WheelFrictionCurve& c, double w, double w0, double v, double den, double radius,
                double pull) {
    // Positive slip means the tread outruns the ground: w = 31, radius 0.35, v = 10 and den = 10
    // give (10.85 - 10) / 10 = 0.085.
    const double slip = (w * radius - v) / den;
    const double sign = slip > 0 ? 1 : (slip < 0 ? -1 : 0);
    return (w - w0) + pull * sign * c.evaluate(static_cast<float>(slip));
}

TEST(WheelFrictionCurve, SlopeMatchesTheCurveOnEverySegment) {
    for (const WheelFrictionCurve& c : {kForward, kStiff})
        for (float s : {0.0f, 0.05f, 0.19f, 0.3f, 0.45f, 0.6f, 0.79f, 1.5f}) {
            float slope = 0;
            const float grip = c.evaluate(s, slope);
            EXPECT_FLOAT_EQ(grip, c.evaluate(s));
            const float h = 1e-3f;
            // At s = 0 the lower sample would be a negative slip, so it is held at 0 and the
            // divisor shrinks from 2h to h with it.
            const float lo = std::max(0.0f, s - h);
            const float numeric = (c.evaluate(s + h) - c.evaluate(lo)) / (s + h - lo);
            EXPECT_NEAR(slope, numeric, 0.01f * std::max(1.0f, std::abs(slope))) << "slip " << s;
        }
    float slope = 0;
    kForward.evaluate(0, slope);
    EXPECT_FLOAT_EQ(slope, kForward.initial_slope());
}

// Driving, braking, spinning past the peak, rolling backwards, barely moving,
// no load: the spin found leaves the step equation balanced, between rolling and w0.
TEST(WheelFrictionCurve, SpinAfterPullBalancesTheStep) {
    struct Case {
        const char* what;
        const WheelFrictionCurve* curve;
        float w0, v, den, radius, pull;
    };
    const Case cases[] = {
        {"gentle drive", &kForward, 31.0f, 10.0f, 10.0f, 0.35f, 0.9f},
        {"hard drive", &kForward, 40.0f, 10.0f, 10.0f, 0.35f, 0.9f},
        {"spins past the peak", &kForward, 200.0f, 5.0f, 5.0f, 0.35f, 0.9f},
        {"brakes", &kForward, 10.0f, 10.0f, 10.0f, 0.35f, 2.0f},
        {"backwards", &kStiff, -30.0f, -9.0f, 9.0f, 0.4f, 1.5f},
        {"nearly still", &kStiff, 3.0f, 0.2f, 1.0f, 0.4f, 0.5f},
        {"heavy pull", &kStiff, 60.0f, 12.0f, 12.0f, 0.4f, 40.0f},
    };
    for (const Case& c : cases) {
        const float w = c.curve->spin_after_pull(c.w0, c.v, c.den, c.radius, c.pull);
        // The pull may bring the wheel to rolling speed but not past it. "gentle drive" rolls at
        // 10 / 0.35 = 28.57, so w must lie between 28.57 and 31; "brakes" starts below rolling, at
        // 10, hence the min and max.
        const float rolling = c.v / c.radius;
        EXPECT_GE(w, std::min(rolling, c.w0) - 1e-4f) << c.what;
        EXPECT_LE(w, std::max(rolling, c.w0) + 1e-4f) << c.what;
        // Balanced to float precision (a sign change within a hair of w).
        const double h = 1e-5 * std::max(1.0, std::abs(static_cast<double>(w)));
        const double below = residual(*c.curve, w - h, c.w0, c.v, c.den, c.radius, c.pull);
        const double above = residual(*c.curve, w + h, c.w0, c.v, c.den, c.radius, c.pull);
        EXPECT_TRUE((below <= 0) != (above <= 0) || std::abs(below) + std::abs(above) < 1e-3) << c.what;
    }
    // 20 · 0.35 = 7 equals v, so slip is zero in both calls and w0 must come back unchanged.
    EXPECT_FLOAT_EQ(kForward.spin_after_pull(20, 7, 7, 0.35f, 0), 20.0f);   // no load: no pull
    EXPECT_FLOAT_EQ(kForward.spin_after_pull(20, 7, 7, 0.35f, 1.0f), 20.0f);  // rolling already
}

}  // namespace
