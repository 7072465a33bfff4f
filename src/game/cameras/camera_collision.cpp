#include "game/cameras/camera_collision.h"

#include <algorithm>
#include <cmath>

#include "game/cameras/smooth_follow.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

ENGINE_REGISTER(CameraCollision);

void CameraCollision::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("target", target);
    f.field("radius", radius);
    f.field("margin", margin);
    f.field("look_height", look_height);
    f.field("closest", closest);
    f.field("return_speed", return_speed);
    f.field("rise", rise);
    f.field("max_rise", max_rise);
}

engine::GameObject* CameraCollision::followed() const {
    if (engine::GameObject* t = target.get()) return t;
    SmoothFollow* follow = follow_.get();
    if (!follow || follow->marked_for_destruction()) {
        follow = game_object().get_component<SmoothFollow>();
        follow_ = follow;
    }
    return follow ? follow->target.get() : nullptr;
}

engine::PhysicsWorld& CameraCollision::physics() {
    if (!physics_) physics_ = &world().system<engine::PhysicsWorld>();
    return *physics_;
}

void CameraCollision::update() {
    if (world().unseen(*this, engine::World::FrameHook::update)) return;
    // Hand the follow step its own pose back, unless something else moved the camera since.
    engine::Transform& t = transform();
    if (pulled_ && t.position() == placed_position_ && t.rotation() == placed_rotation_) {
        t.set_position(follow_position_);
        t.set_rotation(follow_rotation_);
    }
    pulled_ = false;
}

// How far the camera rises for being pulled in by `pulled_in` metres, short of
// anything above it by the margin.
float CameraCollision::clear_rise(engine::Vec3 at, float pulled_in, const engine::PhysicsEntry* own) {
    float up = std::min(std::max(rise, 0.0f) * pulled_in, std::max(max_rise, 0.0f));
    if (!(up > 1e-3f)) return 0;
    if (const auto hit = physics().sphere_cast(at, radius, engine::Vec3(0, 1, 0), up, {.ignore = own}))
        up = std::clamp(hit->distance - std::max(margin, 0.0f), 0.0f, up);
    return up;
}

void CameraCollision::late_update() {
    if (!world().presenting()) {
        // Nobody sees the view, so no cast; but the cast brings the physics
        // world up to date (a body made kinematic this frame reads as such
        // from here on), and the rest of the frame must see what it would see.
        if (radius > 0 && followed()) physics().refresh();
        return;
    }
    engine::GameObject* tracked = followed();
    if (!tracked) return;
    engine::Transform& cam = transform();
    const engine::Vec3 wanted = cam.position();
    const engine::Vec3 from = tracked->transform().position() + engine::Vec3(0, std::max(look_height, 0.0f), 0);
    const engine::Vec3 way = wanted - from;
    const float full = glm::length(way);
    if (!(full > 1e-4f) || !std::isfinite(full)) return;

    // The vehicle's own body is not in the way (its entry read after the
    // refresh, which may replace it).
    physics().refresh();
    const engine::PhysicsEntry* own = nullptr;
    for (const engine::GameObject* o = tracked; o && !own; o = o->parent())
        if (auto* body = o->get_component<engine::RigidBody>()) own = body->entry();
    float allowed = full;
    // Short of what is in the way by the margin; `closest` may eat into the
    // margin but never carries the camera past the first contact (a wall an
    // arm's length behind a vehicle pressed against it would swallow the view).
    const auto hit = radius > 0 ? physics().sphere_cast(from, radius, way, full, {.ignore = own}) : std::nullopt;
    if (hit) {
        const float contact = std::clamp(hit->distance, 0.0f, full);
        allowed = std::max(contact - std::max(margin, 0.0f), std::min(std::max(closest, 0.0f), contact));
    }

    // In at once, so the view never passes behind a wall; out gently.
    const float dt = world().time().delta_time;
    if (reach_ < 0 || allowed < reach_) reach_ = allowed;
    else reach_ = std::min(allowed, reach_ + std::max(return_speed, 0.01f) * dt);
    if (reach_ >= full - 1e-4f) {
        reach_ = full;
        return;
    }
    follow_position_ = wanted;
    follow_rotation_ = cam.rotation();
    const engine::Vec3 pulled = from + way / full * reach_;
    cam.set_position(pulled + engine::Vec3(0, clear_rise(pulled, full - reach_, own), 0));
    cam.look_at(tracked->transform().position());
    placed_position_ = cam.position();
    placed_rotation_ = cam.rotation();
    pulled_ = true;
}
