/*
 * Checks drive_step one frame at a time: pedals, steering, gear choice and brake release, with no
 * physics world. The pedal values live in a DrivePedals that the caller passes in again each
 * frame, while gear and release are handed in fresh on every call, so a test picks any starting
 * state directly. The gear rules are run as tables under both settings of the
 * reverse-requires-a-stop flag.
 */
#include <gtest/gtest.h>

#include "game/vehicle/drive_input.h"

namespace {
DriveCommand step(DrivePedals& p, DriveButtons held, float v, int gear, bool brake_release, bool rrs = true,
                  DriveAxes axes = {}) {
    return drive_step(p, held, axes, DriveMotion{v, 0, 0}, gear, rrs, brake_release);
}
}  // namespace

TEST(DriveInput, GearLogicWithReverseRequiringAStop) {
    struct Case {
        const char* what;
        DriveButtons held;
        float v;          // forward speed, m/s
        int gear;         // before
        bool release;     // brake-release before
        int want_gear;
        float throttle_gt0, brake_gt0;  // 1 when expected above 0
        bool want_release;
    };
    const Case cases[] = {
        {"at rest, idle: neutral and released", {}, 0, 1, false, 0, 0, 0, true},
        {"at rest, accelerator: forward", {.accelerator = true}, 0, 0, true, 1, 1, 0, true},
        {"at rest, reverse: reverse", {.reverse = true}, 0, 0, true, -1, 1, 0, true},
        {"at rest, both: forward with the reverse pedal as brake", {.accelerator = true, .reverse = true}, 0, 0, true, 1, 1, 1, false},
        {"rolling forward, reverse pressed: brakes, stays in gear", {.reverse = true}, 5, 1, false, 1, 0, 1, false},
        {"rolling forward not released: gear unchanged", {.accelerator = true}, 5, -1, false, -1, 0, 1, false},
        {"rolling backwards, released, accelerator: reverse engages, the pedal brakes", {.accelerator = true}, -3, 1, true, -1, 0, 1, false},
    };
    for (const Case& c : cases) {
        // New pedals for each case, so a pressed pedal has had a single frame to rise. That is why
        // the table checks only whether throttle and brake are above 0, not how far.
        DrivePedals p;
        const DriveCommand cmd = step(p, c.held, c.v, c.gear, c.release);
        EXPECT_EQ(cmd.gear, c.want_gear) << c.what;
        EXPECT_EQ(cmd.throttle > 0, c.throttle_gt0 > 0) << c.what;
        EXPECT_EQ(cmd.brake > 0, c.brake_gt0 > 0) << c.what;
        EXPECT_EQ(cmd.brake_release, c.want_release) << c.what;
    }
}

TEST(DriveInput, PedalsRampAndTheHandbrakeKeepsRising) {
    DrivePedals p;
    for (int i = 0; i < 5; ++i) step(p, {.accelerator = true}, 0, 1, true);
    EXPECT_NEAR(p.forwardValue, 0.5f, 1e-5);
    for (int i = 0; i < 3; ++i) step(p, {}, 0, 1, true);
    EXPECT_NEAR(p.forwardValue, 0.2f, 1e-5);  // falls by 0.1 a frame once released
    DrivePedals h;
    for (int i = 0; i < 60; ++i) step(h, {.handbrake = true}, 0, 0, true);
    // 60 frames at 0.1 each give 6.0: the stored value is not capped at 1. The tolerance is wider
    // than above because sixty float additions round more.
    EXPECT_NEAR(h.handbrakeValue, 6.0f, 1e-3);  // one second held at 60 fps
    DrivePedals r;
    const DriveCommand cmd = step(r, {.reverse = true}, 0, 0, true);
    EXPECT_NEAR(cmd.handbrake, 0.1f, 1e-5);  // reverse adds a light handbrake
    DrivePedals s;
    EXPECT_EQ(step(s, {.steer_left = true, .steer_right = true}, 0, 0, true).steering, 1);  // right wins
    // The same pedals steered at 1 a frame earlier, yet the axis value comes through whole:
    // steering does not ramp as the pedals do.
    EXPECT_FLOAT_EQ(step(s, {}, 0, 0, true, true, DriveAxes{0, -0.4f, 0}).steering, -0.4f);
}

TEST(DriveInput, GearLogicWithoutReverseRequiringAStop) {
    struct Case {
        DriveButtons held;
        float v;
        int want_gear;
        bool throttle;
    };
    const Case cases[] = {
        {{.reverse = true}, 5, 1, false},        // moving forward: forward, reverse brakes
        {{.reverse = true}, 0, 0, false},        // the pedal is only 0.1 the first frame: below the threshold
        {{.accelerator = true}, 0, 0, false},
        {{}, 0, 0, false},
    };
    for (const Case& c : cases) {
        DrivePedals p;
        const DriveCommand cmd = step(p, c.held, c.v, 1, false, false);
        EXPECT_EQ(cmd.gear, c.want_gear);
        EXPECT_EQ(cmd.throttle > 0, c.throttle);
        EXPECT_FALSE(cmd.brake_release);
    }
    DrivePedals p;
    // Three frames bring the pedal to 0.3, and the checked fourth frame to 0.4, clear of the 0.2
    // threshold that the single-frame cases above stay under.
    for (int i = 0; i < 3; ++i) step(p, {.reverse = true}, 0, 0, false, false);
    EXPECT_EQ(step(p, {.reverse = true}, 0, 0, false, false).gear, -1);  // pedal above 0.2
}
