#pragma once
// Invisible walls round a level: four static boxes on the edges of a rectangle
// centred on this object (turned with it), made when the level loads, so no
// vehicle can drive off the edge of the world. One object per level.
#include "platform/core/component.h"

namespace engine {

class LevelBounds : public Component {
    ENGINE_COMPONENT(LevelBounds)
public:
    Vec3 size{200, 0, 200};  // metres inside the walls: x across, z along (y unused), each > 0
    float height = 8;        // metres the walls reach above this object, > 0
    float thickness = 4;     // metres of each wall, > 0

    void describe(Fields& f) override;
    void awake() override;

    // True when a point lies within the walls (on the ground plane of this object).
    bool contains(Vec3 world_point) const;

private:
    bool built_ = false;
};

}  // namespace engine
