/*
 * Steps a traffic car forward a fixed amount a frame while three parallel rays ahead of it meet
 * nothing. start() finds the camera object and the car's own body or shape; update() reads the
 * spawner off the one and keeps the rays from hitting the other. A hit holds the car still for
 * that frame, and notcondition passes 0 or 1 to the spawner.
 */
#include "game/vehicle/movement.h"

#include "game/vehicle/taffic.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

ENGINE_REGISTER(Movement);

void Movement::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("obj", obj);
    f.field("taffic", taffic);
    f.field("control", control);
}

void Movement::start() {
    obj = world().find("Main Camera");
    body_ = game_object().get_component<engine::RigidBody>();
    own_ = game_object().get_component_in_children<engine::Collider>();
}

void Movement::update() {
    taffic = obj->get_component<Taffic>();
    const engine::Vec3 d = transform().forward();
    const engine::Vec3 here = transform().position();
    control = true;
    // The body's entry goes before the shape's; with neither, self is null and the rays ignore
    // nothing.
    const engine::PhysicsEntry* self = body_ ? body_->entry() : own_ ? own_->entry() : nullptr;
    auto& physics = world().system<engine::PhysicsWorld>();
    // Three rays ahead, side by side along world z, cast together.
    const float offsets[3] = {kRaySpread, 0, -kRaySpread};
    engine::PhysicsWorld::Ray rays[3];
    for (int i = 0; i < 3; ++i) {
        rays[i].origin = here + engine::Vec3(0, 0, offsets[i]);
        rays[i].direction = d;
        rays[i].max_distance = kRayLength;
    }
    physics.raycast(rays, {.ignore = self});
    for (const engine::PhysicsWorld::Ray& ray : rays) {
        if (!ray.hit) continue;
        const engine::RaycastHit& hit = *ray.hit;
        raycast = hit;
        control = false;
        const engine::GameObject& other = hit.collider->game_object();
        // A hit without this tag still stops the car but tells the spawner nothing.
        if (other.compare_tag("Collider")) taffic->notcondition(0);
        if (other.compare_tag("destroy")) world().destroy(game_object());
    }
    if (!control) return;
    taffic->notcondition(1);
    // At 60 frames a second this makes 6 units a second, at 30 it makes 3.
    transform().translate({0, 0, kStep}, engine::Space::self);
}

void Movement::on_trigger_enter(engine::Collider&) { world().destroy(game_object()); }
