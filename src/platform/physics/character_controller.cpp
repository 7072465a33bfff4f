/*
 * Moves an upright capsule through the physics world by sweeping it, with no forces involved. A
 * move sweeps up, slides across and sweeps back down, then writes the object's position and its
 * collision object together. The grounded state left by one move decides whether the next may
 * climb a step or snap down to the floor, so the order of moves matters. Simple moves add gravity
 * on top by keeping a fall speed between calls.
 */
#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_limits.h"

namespace engine {

ENGINE_REGISTER(CharacterController);

CharacterController::CharacterController() = default;
CharacterController::~CharacterController() = default;

void CharacterController::describe(Fields& f) {
    Collider::describe(f);
    f.field("center", center);
    f.field("radius", radius);
    f.field("height", height);
    f.field("slope_limit", slope_limit);
    f.field("step_offset", step_offset);
    f.field("skin_width", skin_width);
}

bool CharacterController::build_shape(Vec3, bool, ColliderShape& out, std::string& why) const {
    // Negated comparisons also turn away NaN, which fails every comparison.
    if (!(radius > 0) || !std::isfinite(radius) || !(height >= 0) || !std::isfinite(height) || !finite(center)) {
        why = "radius " + std::to_string(radius) + " and height " + std::to_string(height) + " are degenerate";
        return false;
    }
    // Bullet's capsule height leaves out the round ends: radius 0.5 and height 2 give a cylinder
    // of 1. A height under the diameter is clamped to 0, a sphere.
    out.shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2 * radius));
    out.offset = center;
    out.ignores_rotation = true;
    return true;
}

// Must succeed before any sweep, since it builds the capsule that `sweep` dereferences. Radius and
// height are compared with those last used, so a change to either takes effect at the next move.
bool CharacterController::usable() {
    PhysicsWorld* p = physics();
    if (!p) return false;
    if (radius != swept_radius_ || height != swept_height_) {
        swept_radius_ = radius;
        swept_height_ = height;
        shape_changed();
        sweeper_.reset();
        if (radius > 0 && height >= 0 && std::isfinite(radius + height))
            sweeper_ = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, height - 2 * radius));
    }
    p->refresh();
    return sweeper_ && in_world();
}

Vec3 CharacterController::sweep(Vec3 from, Vec3 delta, std::optional<RaycastHit>& hit) {
    hit.reset();
    const float length = glm::length(delta);
    if (length < 1e-6f) return from;
    hit = physics()->sweep(*sweeper_, from, from + delta, kIdentity, {.ignore = entry()});
    if (!hit) return from + delta;
    // Stops short of the surface by the skin width, and never backs up when already closer than
    // that. A hit at 0.4 with a skin of 0.08 travels 0.32.
    const float travel = std::max(0.0f, hit->distance - skin_width);
    return from + delta * (travel / length);
}

Vec3 CharacterController::slide(Vec3 from, Vec3 delta, int& flags) {
    // The least upward part of a normal that still counts as floor: a limit of 45 degrees gives
    // about 0.707.
    const float walkable = std::cos(glm::radians(std::clamp(slope_limit, 0.0f, 90.0f)));
    Vec3 p = from;
    // Each pass spends what the last one left over, and four passes bound the work in a corner.
    for (int i = 0; i < 4 && glm::length(delta) > 1e-5f; ++i) {
        std::optional<RaycastHit> hit;
        const Vec3 reached = sweep(p, delta, hit);
        const Vec3 left = delta - (reached - p);
        p = reached;
        if (!hit) break;
        Vec3 n = hit->normal;
        if (n.y < walkable) {
            flags |= n.y < -0.5f ? above : sides;
            // Too steep to walk up: a wall, whatever its lean.
            n.y = 0;
            // A flat ceiling has no sideways part left to slide along.
            if (glm::length(n) < 1e-5f) break;
            n = glm::normalize(n);
        } else {
            flags |= below;
        }
        // Removes the part of the motion that goes into the surface: (1, 0, 0.5) left against a
        // normal of (-1, 0, 0) becomes (0, 0, 0.5).
        delta = left - n * glm::dot(left, n);
    }
    return p;
}

void CharacterController::place(Vec3 capsule_center) {
    transform().set_position(capsule_center - center);
    // The collision object follows at once, for the sweeps and zones after us.
    if (!world_limits::in_range(capsule_center)) {
        shape_changed();  // rebuilt out there, which leaves it out of the world (and says so)
        return;
    }
    if (PhysicsEntry* e = entry()) {
        e->followed_position = transform().position();
        e->followed_rotation = transform().rotation();
        e->object->setWorldTransform(to_bt(capsule_center, kIdentity));
        physics()->bullet().updateSingleAabb(e->object.get());
    }
}

int CharacterController::move(Vec3 motion) {
    if (!finite(motion) || !usable()) return none;
    const Vec3 start = transform().position() + center;
    const float walkable = std::cos(glm::radians(std::clamp(slope_limit, 0.0f, 90.0f)));
    const Vec3 across(motion.x, 0, motion.z);
    const float up = std::max(motion.y, 0.0f), down = std::max(-motion.y, 0.0f);
    // Only a grounded character moving sideways is lifted over steps; `grounded_` here is still
    // the result of the previous move.
    const float step = grounded_ && glm::length(across) > 1e-6f ? std::max(step_offset, 0.0f) : 0.0f;
    int flags = none;
    std::optional<RaycastHit> hit;

    // Up (the jump, and the lift over a step), across, then back down.
    Vec3 p = sweep(start, {0, up + step, 0}, hit);
    if (hit && up > 0) flags |= above;
    // The rise actually achieved, which a low ceiling can make smaller than asked; the way down
    // must undo this much.
    const float raised = p.y - start.y;
    p = slide(p, across, flags);
    flags &= ~below;  // only the way down decides the footing
    // Reaches further down to keep hold of descending stairs and slopes, except on a jump. Raised
    // 0.3, down 0.1 and snap 0.3 search 0.7; if nothing is hit, only 0.4 is applied.
    const float snap = grounded_ && motion.y <= 0 ? std::max(step_offset, 0.0f) : 0.0f;
    const float drop = raised + down + snap;
    const Vec3 dropped = sweep(p, {0, -drop, 0}, hit);
    if (hit && hit->normal.y >= walkable) {
        p = dropped;
        flags |= below;
    } else if (hit) {
        p = slide(dropped, {0, -(drop - (p.y - dropped.y)), 0}, flags);  // slides off what is too steep
        flags |= sides;
    } else {
        p.y -= raised + down;  // nothing below: no snapping to thin air
    }
    place(p);
    grounded_ = (flags & below) != 0;
    flags_ = flags;
    const float dt = world().time().delta_time;
    // Measured from the distance really covered, so a blocked move reports less than was asked.
    velocity_ = dt > 0 ? (p - start) / dt : Vec3(0);
    return flags;
}

bool CharacterController::simple_move(Vec3 speed) {
    const float dt = world().time().delta_time;
    const float g = physics() ? -physics()->gravity().y : 9.81f;
    // `speed.y` is ignored. From rest in the air, a 0.02 s frame at 9.81 gives 0.196 m/s, and
    // footing sets it back to 0.
    fall_speed_ = grounded_ ? 0.0f : fall_speed_ + g * dt;
    move(Vec3(speed.x * dt, -fall_speed_ * dt, speed.z * dt));
    return grounded_;
}

}  // namespace engine
