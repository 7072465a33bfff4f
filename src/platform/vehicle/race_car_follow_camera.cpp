/*
 * Keeps an eased heading and height between frames and rebuilds the camera position from them
 * around the car's current position. The horizontal distance therefore stays exact while the
 * direction and height lag behind.
 */
#include "platform/vehicle/race_car_follow_camera.h"

#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/world.h"

namespace engine {

ENGINE_REGISTER(RaceCarFollowCamera);

void RaceCarFollowCamera::describe(Fields& f) {
    Behaviour::describe(f);
    f.field("player_car", player_car);
    f.field("distance", distance);
    f.field("height", height);
    f.field("look_height", look_height);
    f.field("height_damping", height_damping);
    f.field("rotation_damping", rotation_damping);
}

void RaceCarFollowCamera::late_update() {
    GameObject* car = player_car.get();
    if (!car) return;
    const Transform& t = car->transform();
    const Vec3 fwd = t.forward();
    // Heading 0 points along +z and 90 along +x, which the sine and cosine of the offset below
    // must match.
    const float wanted_heading = glm::degrees(std::atan2(fwd.x, fwd.z));
    const float wanted_level = t.position().y + height;
    const float dt = world().time().delta_time;
    if (!placed_) {
        heading_ = wanted_heading;
        level_ = wanted_level;
        placed_ = true;
    } else {
        // Ease along the short way round.
        const float turn = std::remainder(wanted_heading - heading_, 360.0f);
        // The exponential makes the easing independent of frame length: damping 3 over 0.1 s
        // closes about 26% of the gap. From 350 to 10 degrees the turn is +20, so heading_ may run
        // past 360.
        heading_ += turn * (1 - std::exp(-rotation_damping * dt));
        level_ += (wanted_level - level_) * (1 - std::exp(-height_damping * dt));
    }
    const float rad = glm::radians(heading_);
    const Vec3 behind(-std::sin(rad) * distance, 0, -std::cos(rad) * distance);
    Vec3 at = t.position() + behind;
    at.y = level_;
    transform().set_position(at);
    transform().look_at(t.position() + Vec3(0, look_height, 0));
}

}  // namespace engine
