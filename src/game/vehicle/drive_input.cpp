/*
 * Turns one frame of input into a drive command in two stages. update_pedals first sets or ramps
 * the pedal values, then drive_step picks a gear from the speed and those values and deals them
 * out as throttle and brake. The ramps live in the caller's DrivePedals, so the same object has to
 * come back each frame for a held button to build up.
 */
#include "game/vehicle/drive_input.h"

#include <algorithm>

namespace {
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void update_pedals(DrivePedals& p, const DriveButtons& held, const DriveAxes& axes) {
    if (held.handbrake) p.handbrakeValue += 0.1f;  // keeps rising while held
    else p.handbrakeValue = clamp01(axes.jump);

    // A non-zero axis beats the button and takes effect at once, while the button moves the pedal
    // by 0.1 a call, so a full press takes about ten frames whatever their length.
    if (axes.vertical != 0) p.forwardValue = clamp01(axes.vertical);
    else if (held.accelerator) p.forwardValue = clamp01(p.forwardValue + 0.1f);
    else if (p.forwardValue > 0) p.forwardValue = clamp01(p.forwardValue - 0.1f);
    else p.forwardValue = 0;

    if (axes.vertical != 0) {
        // The sign is flipped because the pedal is stored as a positive amount: an axis of -0.6
        // gives 0.6, and a positive axis gives 0.
        p.reverseValue = -std::clamp(axes.vertical, -1.0f, 0.0f);
    } else if (held.reverse) {
        p.reverseValue = clamp01(p.reverseValue + 0.1f);
        p.handbrakeValue += 0.1f;
    } else if (p.reverseValue > 0) {
        p.reverseValue = clamp01(p.reverseValue - 0.1f);
        p.handbrakeValue -= 0.1f;
    } else {
        p.reverseValue = 0;
    }

    if (axes.horizontal != 0) p.steerValue = std::clamp(axes.horizontal, -1.0f, 1.0f);
    else if (held.steer_right) p.steerValue = 1;
    else if (held.steer_left) p.steerValue = -1;
    else p.steerValue = 0;
}
}  // namespace

DriveCommand drive_step(DrivePedals& p, const DriveButtons& held, const DriveAxes& axes,
                        const DriveMotion& m, int gear, bool reverse_requires_stop, bool brake_release) {
    update_pedals(p, held, axes);
    const float v = m.forward_speed;
    DriveCommand out;
    float motor = 0, brake = 0;
    if (reverse_requires_stop) {
        const bool pedals_idle = p.forwardValue == 0 && p.reverseValue == 0;
        // The squared speed is below 0.2 up to about 0.45 m/s. Letting go of both pedals at that
        // pace grants the release that the gear choice below needs.
        if (v * v < GEARSPEEDMIN && pedals_idle) {
            gear = 0;
            brake_release = true;
        } else if (brake_release) {
            if (v * v < GEARSPEEDMIN) {
                if (p.reverseValue > 0) gear = -1;
                if (p.forwardValue > 0) gear = 1;  // forward wins when both are pressed
            } else if (m.lateral_speed * m.lateral_speed < GEARSPEEDMIN && m.angular_speed < GEARSPEEDMIN) {
                const bool pedal = p.forwardValue > 0 || p.reverseValue > 0;
                if (v > 0 && (gear == 0 || gear == -1) && pedal) gear = 1;
                else if (v < 0 && (gear == 0 || gear == 1) && pedal) gear = -1;
            }
        }
        // In reverse the pedals swap roles: with gear -1, a reverse pedal of 0.7 is throttle and
        // the forward pedal brakes.
        if (gear >= 0) {
            motor = p.forwardValue;
            brake = p.reverseValue;
        } else {
            motor = p.reverseValue;
            brake = p.forwardValue;
        }
        // Braking withdraws the release, so a caller that passes it back stays in gear after
        // stopping until both pedals are let go.
        out.brake_release = brake_release && brake <= 0;
    } else {
        // Here the plain speed is compared, so the limit is 0.2 m/s.
        if (v > GEARSPEEDMIN) {
            gear = 1;
            motor = p.forwardValue;
            brake = p.reverseValue;
        } else if (p.reverseValue > GEARSPEEDMIN) {
            gear = -1;
            motor = p.reverseValue;
        } else if (p.forwardValue > GEARSPEEDMIN) {
            gear = 1;
            // A light touch of reverse cancels the throttle: forward 1 with reverse 0.1 gives gear
            // 1 and no drive.
            motor = p.reverseValue <= 0 ? p.forwardValue : 0;
        } else {
            gear = 0;
        }
        out.brake_release = false;
    }
    out.gear = gear;
    out.steering = p.steerValue;
    out.throttle = motor;
    out.brake = brake;
    out.handbrake = p.handbrakeValue;
    return out;
}
