/*
 * Adds each frame's share of the wheel's turn to the object's rotation.
 */
#include "game/vehicle/tire_rotation.h"

#include "platform/core/class_registry.h"
#include "platform/core/world.h"

ENGINE_REGISTER(TireRotation);

void TireRotation::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Wheel", Wheel);
}

void TireRotation::update() {
    // 60 rpm is 360 degrees a second, so 7.2 degrees in 0.02 s.
    const float degrees = world().time().delta_time * (Wheel->rpm() / 60 * 360);
    transform().rotate({degrees, 0, 0});
}
