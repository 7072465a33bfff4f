/*
 * Turns the height map of the Terrain on the same object into a Bullet height field. Without a
 * Terrain, or on a moving body, it refuses and gives the reason in `why`. Otherwise the samples
 * are copied into the ColliderShape and scaled to metres there.
 */
#include "platform/physics/terrain_collider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/terrain.h"

namespace engine {

ENGINE_REGISTER(TerrainCollider);

bool TerrainCollider::build_shape(Vec3, bool on_moving_body, ColliderShape& out, std::string& why) const {
    const Terrain* terrain = game_object().get_component<Terrain>();
    if (!terrain) {
        why = "there is no Terrain on the same object";
        return false;
    }
    if (on_moving_body) {
        why = "a terrain cannot be part of a rigid body";
        return false;
    }
    const Vec3 size = terrain->size();
    const int w = terrain->heightmap_width(), l = terrain->heightmap_height();
    out.heights = terrain->raw_heights();
    for (float& h : out.heights) h *= size.y;
    const auto [lo, hi] = std::minmax_element(out.heights.begin(), out.heights.end());
    // A flat map still gets bounds 1 mm thick.
    const float low = *lo, high = std::max(*hi, *lo + 1e-3f);
    // Bullet keeps this pointer and copies no samples, so out.heights must outlive the shape
    // without being reallocated.
    auto field = std::make_unique<btHeightfieldTerrainShape>(w, l, out.heights.data(), low, high, 1, false);
    // 33 samples span 32 cells: over 100 m, 3.125 m each.
    field->setLocalScaling(btVector3(size.x / static_cast<float>(w - 1), 1, size.z / static_cast<float>(l - 1)));
    out.shape = std::move(field);
    // Bullet centres the field on its bounds; the terrain starts at its object.
    out.offset = Vec3(size.x * 0.5f, (low + high) * 0.5f, size.z * 0.5f);
    out.ignores_rotation = true;
    return true;
}

}  // namespace engine
