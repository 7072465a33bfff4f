/*
 * Builds one collider per wheel mesh at start and from then on moves only the meshes, reading
 * spin, steering angle and ground contact back from the colliders. Steered and fixed wheels are
 * kept in separate lists because each kind is posed differently: the steered ones have their
 * angles rebuilt each frame, while the fixed ones only accumulate spin. Without a ground contact,
 * a mesh still turns but keeps its last height.
 */
#include "game/vehicle/move_wheels.h"

#include <glm/glm.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

ENGINE_REGISTER(MoveWheels);

namespace {
constexpr float kSuspensionDistance = 0.6f;  // m
const engine::Vec3 kCenter{0, 0.39f, 0};

float spin_degrees(const engine::WheelCollider& wheel, float dt) {
    // Revolutions per minute become degrees for this frame: 60 rpm over 0.02 s is 7.2 degrees.
    return wheel.rpm() / 60 * 360 * dt;
}
}  // namespace

void MoveWheels::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("WheelsThatSteer", WheelsThatSteer);
    f.field("WheelsWithoutSteer", WheelsWithoutSteer);
}

engine::WheelCollider* MoveWheels::make_collider(engine::GameObject& mesh) {
    auto* renderer = mesh.get_component<engine::MeshRenderer>();
    if (!renderer) {
        engine::Log::warning("MoveWheels: wheel '" + mesh.name() + "' has no mesh renderer to size its collider");
        return nullptr;
    }
    // The collider goes beside the mesh, not under it, so the spin and height given to the mesh
    // each frame do not move the collider it follows.
    engine::GameObject& holder = mesh.world().create_object(mesh.name() + "Collider", mesh.parent());
    holder.transform().set_position(mesh.transform().position());
    holder.transform().set_rotation(mesh.transform().rotation());
    auto& wheel = holder.add_component<engine::WheelCollider>();
    // Half the height of the bounds serves as the radius, which relies on the wheel standing
    // upright in them.
    wheel.radius = renderer->bounds().size().y / 2;
    wheel.suspension_distance = kSuspensionDistance;
    wheel.center = kCenter;
    wheel.spring = 6000;
    wheel.damper = 600;
    wheel.target_position = 0;
    wheel.forward_friction = {0.09056766f, 799.9999f, 0.543406f, 300, 0.82f};
    wheel.sideways_friction = {0.1f, 2000, 3, 600, 1.9f};
    return &wheel;
}

void MoveWheels::start() {
    auto equip = [](const std::vector<engine::Ref<engine::GameObject>>& meshes, WheelMap& into) {
        // Empty entries and meshes without a renderer are left out, so a map can be shorter than
        // its list.
        for (const auto& mesh : meshes)
            if (mesh)
                if (engine::WheelCollider* wheel = make_collider(*mesh)) into.emplace_back(mesh, wheel);
    };
    equip(WheelsThatSteer, _wheelsThatSteer);
    equip(WheelsWithoutSteer, _wheelsWithoutSteer);
}

void MoveWheels::follow_steered(engine::GameObject& mesh, engine::WheelCollider& wheel, float dt) {
    engine::Transform& t = mesh.transform();
    const engine::Vec3 e = t.local_euler_angles();
    // The y angle is set afresh from the steering angle, not added to, so steering does not build
    // up over frames. The spin has to follow, as it turns the mesh from this pose.
    t.set_local_euler_angles({e.x, wheel.steer_angle - e.z, e.z});
    t.rotate_axis({1, 0, 0}, spin_degrees(wheel, dt));
    engine::WheelHit hit;
    if (!wheel.get_ground_hit(hit)) return;
    // Height of the mesh above the contact, along the vehicle's up.
    const float d = glm::dot(t.position() - hit.point, transform().up());
    engine::Vec3 p = t.local_position();
    // A mesh 0.5 above the contact with a radius of 0.4 drops by 0.1. The world distance is
    // applied to local y, which relies on the parent sharing the vehicle's up and having unit
    // scale.
    p.y -= d - wheel.radius;
    t.set_local_position(p);
}

void MoveWheels::follow_fixed(engine::GameObject& mesh, engine::WheelCollider& wheel, float dt) {
    engine::Transform& t = mesh.transform();
    t.rotate_axis({1, 0, 0}, spin_degrees(wheel, dt));
    engine::WheelHit hit;
    if (!wheel.get_ground_hit(hit)) return;
    // The wheel centre sits one radius above the contact, in the parent's
    // frame; across and along the vehicle the mesh stays where it was built.
    engine::Transform* parent = t.parent();
    // Without a parent, local and world space are the same, so the contact height is used as it
    // is.
    const float contact_y = parent ? parent->inverse_transform_point(hit.point).y : hit.point.y;
    engine::Vec3 p = t.local_position();
    p.y = wheel.radius + contact_y;
    t.set_local_position(p);
}

void MoveWheels::update() {
    const float dt = world().time().delta_time;
    for (auto& [mesh, wheel] : _wheelsThatSteer)
        if (mesh && wheel) follow_steered(*mesh, *wheel, dt);
    for (auto& [mesh, wheel] : _wheelsWithoutSteer)
        if (mesh && wheel) follow_fixed(*mesh, *wheel, dt);
}
