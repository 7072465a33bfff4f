#include "game/vehicle/wheel_mesh.h"

#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/world.h"

ENGINE_REGISTER(WheelMesh);

void WheelMesh::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("wheel", wheel);
}

void WheelMesh::late_update() {
    engine::WheelCollider* w = wheel.get();
    if (!w) return;
    engine::Vec3 position;
    engine::Quat rotation;
    w->get_world_pose(position, rotation);
    roll = std::fmod(roll + w->rpm() / 60.0f * 360.0f * world().time().delta_time, 360.0f);
    transform().set_position(position);
    transform().set_rotation(rotation * engine::angle_axis_degrees(roll, {1, 0, 0}));
}
