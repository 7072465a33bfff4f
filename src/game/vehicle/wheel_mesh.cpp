/*
 * Each late update copies the collider's world pose onto this object, replacing whatever pose it
 * had, unless the object is unseen.
 */
#include "game/vehicle/wheel_mesh.h"

#include "platform/core/class_registry.h"
#include "platform/core/world.h"

ENGINE_REGISTER(WheelMesh);

void WheelMesh::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("wheel", wheel);
}

void WheelMesh::late_update() {
    if (world().unseen(*this, engine::World::FrameHook::late_update)) return;  // the wheel's own pose is in its collider
    engine::WheelCollider* w = wheel.get();
    // Without a wheel the mesh keeps its last pose.
    if (!w) return;
    engine::Vec3 position;
    engine::Quat rotation;
    w->get_world_pose(position, rotation);
    transform().set_position_and_rotation(position, rotation);
}
