/*
 * Adds up damage from hard contacts, scaled by how fast the two bodies closed on each other.
 */
#include "platform/vehicle/car_damage.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/physics/collision.h"

namespace engine {

ENGINE_REGISTER(CarDamage);

void CarDamage::describe(Fields& f) {
    Behaviour::describe(f);
    f.field("impact_threshold", impact_threshold);
    f.field("wreck_speed", wreck_speed);
    f.method("restore", &CarDamage::restore);
}

void CarDamage::on_collision_enter(Collision& collision) {
    // Only speed along the contact normal counts, so scraping along a wall does little.
    const float closing = std::abs(glm::dot(collision.relative_velocity(), collision.normal()));
    if (!std::isfinite(closing) || closing <= impact_threshold) return;
    ++impacts_;
    last_impact_speed_ = closing;
    const float span = std::max(wreck_speed - impact_threshold, 0.01f);
    // With the defaults a 17 m/s hit adds 13 / 26 = 0.5, and damage stops at 1.
    damage_ = std::min(1.0f, damage_ + (closing - impact_threshold) / span);
}

void CarDamage::restore() {
    damage_ = 0;
    impacts_ = 0;
    last_impact_speed_ = 0;
}

}  // namespace engine
