/*
 * Turns the size, height and thickness fields into four child objects with box colliders, once, on
 * the first awake. The containment test reads only the size field, so it answers even when no
 * walls were built, and a size changed after awake moves its answer but not the walls.
 */
#include "platform/physics/level_bounds.h"

#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/world_limits.h"

namespace engine {

ENGINE_REGISTER(LevelBounds);

namespace {
// Slippery, so a vehicle that meets the edge at an angle slides along it and backs away.
constexpr float kWallFriction = 0.1f;  // 0..2, times the other side's
}  // namespace

void LevelBounds::describe(Fields& f) {
    Component::describe(f);
    f.field("size", size);
    f.field("height", height);
    f.field("thickness", thickness);
}

void LevelBounds::awake() {
    // Set before the checks, so bad values warn once and a later awake does not try again.
    if (built_) return;
    built_ = true;
    auto good = [](float v) { return v > 0 && world_limits::in_range(v); };
    if (!good(size.x) || !good(size.z) || !good(height) || !good(thickness)) {
        Log::warning("LevelBounds on '" + game_object().path() + "': size, height and thickness must be above zero "
                     "and at most " + world_limits::number_text(world_limits::kRange) + " m; the level has no walls");
        return;
    }
    // Walls stand a little below the ground too, so nothing slips under them.
    const float below = 2, tall = height + below, mid = height / 2 - below / 2;
    // Half a thickness outwards puts the inner faces on the rectangle: size.x 200 and thickness 4
    // give hx 102, a wall from 100 to 104.
    const float hx = size.x / 2 + thickness / 2, hz = size.z / 2 + thickness / 2;
    struct Wall {
        const char* name;
        Vec3 at, extent;
    };
    // North and south run one thickness further at each end to close the corners. Height 8 gives
    // mid 3 and tall 10, so walls span -2 to 8.
    const Wall walls[] = {
        {"Wall North", {0, mid, hz}, {size.x + 2 * thickness, tall, thickness}},
        {"Wall South", {0, mid, -hz}, {size.x + 2 * thickness, tall, thickness}},
        {"Wall East", {hx, mid, 0}, {thickness, tall, size.z}},
        {"Wall West", {-hx, mid, 0}, {thickness, tall, size.z}},
    };
    for (const Wall& w : walls) {
        GameObject& o = world().create_object(w.name, &game_object());
        o.transform().set_local_position(w.at);
        auto& box = o.add_component<BoxCollider>();
        box.set_size(w.extent);
        box.set_friction(kWallFriction);
    }
}

// Height is ignored and the edges count as inside.
bool LevelBounds::contains(Vec3 world_point) const {
    const Vec3 p = transform().inverse_transform_point(world_point);
    return std::abs(p.x) <= size.x / 2 && std::abs(p.z) <= size.z / 2;
}

}  // namespace engine
