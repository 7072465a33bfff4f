#pragma once
// A garden path painted into the Terrain on the same object when it wakes: a
// centre line of the path layer with soft edges, and low mounds of pushed-up
// snow along both sides (visual only: the terrain's maps, not its colliders).
// Scene files carry these few numbers instead of whole maps.
#include <vector>

#include "platform/core/behaviour.h"

namespace engine {
class Terrain;
}

class GardenPath : public engine::Behaviour {
    ENGINE_COMPONENT(GardenPath)
public:
    std::vector<engine::Vec3> points;  // centre line, world metres (y is ignored), 2 or more
    bool closed = false;               // the last point joins the first: a ring
    float width = 6;                   // metres across the path, > 0
    float edge = 1.5f;                 // metres over which the path fades into the field, >= 0
    int layer = 2;                     // texture-map layer of the path, 0..layers-1
    float mound_height = 0.35f;        // metres of snow at the top of each side mound, >= 0
    float mound_width = 3;             // metres from the path's edge to the mound's outer foot, > 0

    void describe(engine::Fields& f) override;
    void awake() override;

    // Metres from a world point's x, z to the centre line.
    float distance_to_path(engine::Vec3 world_point) const;

private:
    void paint_layer(engine::Terrain& terrain) const;
    void raise_mounds(engine::Terrain& terrain) const;
};
