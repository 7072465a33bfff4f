#pragma once
// Where a grounded wheel touches, and how its tyre slips.
#include "platform/core/math.h"

namespace engine {

class Collider;

struct WheelHit {
    Collider* collider = nullptr;  // the ground
    Vec3 point{0, 0, 0};           // world contact point
    Vec3 normal{0, 1, 0};
    Vec3 forward_dir{0, 0, 1};     // rolling direction along the ground
    Vec3 sideways_dir{1, 0, 0};
    float force = 0;               // suspension load, newtons
    float forward_slip = 0;        // slip ratio: + spinning, - locking
    float sideways_slip = 0;       // slip angle, radians: + sliding right
};

}  // namespace engine
