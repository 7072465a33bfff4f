/*
 * Sets the rotation outright each update, so a turn made elsewhere lasts only until then; the
 * position is untouched.
 */
#include "game/vehicle/rear_tire_rotation.h"

#include "platform/core/class_registry.h"

ENGINE_REGISTER(RearTireRotation);

void RearTireRotation::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Working_Tire", Working_Tire);
}

void RearTireRotation::update() { transform().set_euler_angles(Working_Tire->transform().euler_angles()); }
