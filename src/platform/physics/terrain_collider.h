#pragma once
// The collider of the Terrain on the same object; rebuilt whenever the
// terrain's heights change. Always static.
#include "platform/physics/collider.h"

namespace engine {

class TerrainCollider : public Collider {
    ENGINE_COMPONENT(TerrainCollider)
public:
    bool build_shape(Vec3 world_scale, bool on_moving_body, ColliderShape& out,
                     std::string& why) const override;
    // Called by the terrain.
    void terrain_changed() { shape_changed(); }
};

}  // namespace engine
