#pragma once
// The pedal, steering and gear logic of the driving controller, apart from the
// scene so it can be checked on its own: what one frame's held buttons and
// keyboard axes turn into for the selected vehicle.

struct DriveButtons {
    bool accelerator = false, reverse = false, handbrake = false, steer_left = false, steer_right = false;
};

struct DriveAxes {
    float vertical = 0, horizontal = 0, jump = 0;  // the keyboard axes, -1..1
};

// What the vehicle is doing, in its own frame.
struct DriveMotion {
    float forward_speed = 0;   // m/s along its forward, signed
    float lateral_speed = 0;   // m/s along its right
    float angular_speed = 0;   // rad/s, magnitude
};

// Values carried from frame to frame.
struct DrivePedals {
    float steerValue = 0, forwardValue = 0, reverseValue = 0, handbrakeValue = 0;
};

struct DriveCommand {
    float steering = 0, throttle = 0, brake = 0, handbrake = 0;
    int gear = 0;             // -1 reverse, 0 neutral, +1 forward
    bool brake_release = false;
};

inline constexpr float GEARSPEEDMIN = 0.2f;  // compared with squared speeds (m/s) and the plain angular speed

// One frame: updates the pedals and returns what to send. `gear` is the
// vehicle's current gear.
DriveCommand drive_step(DrivePedals& pedals, const DriveButtons& held, const DriveAxes& axes,
                        const DriveMotion& motion, int gear, bool reverse_requires_stop, bool brake_release);
