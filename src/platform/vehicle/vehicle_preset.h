#pragma once
// Ready-made settings for the game's vehicles, chosen by name in scene data.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

enum class DriveAxle { rear = 0, front = 1, all = 2 };

struct VehiclePreset {
    std::string name;
    float mass;                       // kg
    Vec3 center_of_mass;              // body frame, metres
    std::vector<float> torque_curve;  // N·m at rpm points spread from idle to max
    float idle_rpm, max_rpm;
    float shift_up_rpm, shift_down_rpm;
    std::vector<float> gear_ratios;   // first gear first
    float reverse_ratio, final_drive;
    float max_speed, max_reverse_speed;  // km/h
    float brake_torque;               // N·m per wheel at full brake
    float brake_bias;                 // share of braking on the front axle, 0..1
    float handbrake_torque;           // N·m per rear wheel
    float steering_lock;              // degrees at full steering, standing still
    float high_speed_steering;        // share of the lock left at top speed, 0..1
    float steering_rate;              // full locks per second the wheels turn, > 0
    float grip;                       // tyre grip multiplier
    float rear_grip;                  // extra multiplier on the rear tyres
    DriveAxle drive;
    float suspension_spring;          // N/m per wheel
    float suspension_damper;          // N·s/m per wheel
    float anti_roll;                  // N per unit of travel difference across an axle
    float engine_braking;             // N·m at the engine with the throttle shut, at max rpm (a third at idle)
    float rolling_resistance;         // share of the load that resists rolling, 0..0.1 (snow ~0.03)
    float cornering_limit;            // m/s² of sideways pull full steering asks for at speed
};

// "plow", "tructor", "atv", "ambulance" (any case); null for other names.
const VehiclePreset* find_vehicle_preset(std::string_view name);
std::vector<std::string> vehicle_preset_names();

}  // namespace engine
