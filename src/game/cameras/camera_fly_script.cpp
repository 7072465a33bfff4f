/*
 * Moves its object along its own forward direction every frame, scaled by the frame time so that
 * the pace does not depend on the frame rate.
 */
#include "game/cameras/camera_fly_script.h"

#include "platform/core/class_registry.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"

ENGINE_REGISTER(CameraFlyScript);

void CameraFlyScript::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Speed", Speed);
}

void CameraFlyScript::update() {
    engine::Transform& t = transform();
    t.set_position(t.position() + t.forward() * (static_cast<float>(Speed) * world().time().delta_time));
}
