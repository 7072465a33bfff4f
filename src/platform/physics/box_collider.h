#pragma once
// A box collider, centred on `center` in its object's frame.
#include "platform/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    void describe(Fields& f) override;

    Vec3 center() const { return center_; }
    void set_center(Vec3 c);
    Vec3 size() const { return size_; }
    void set_size(Vec3 s);  // metres on each axis, > 0 (before the object's scale)

    bool build_shape(Vec3 world_scale, bool on_moving_body, ColliderShape& out,
                     std::string& why) const override;

private:
    Vec3 center_{0, 0, 0};
    Vec3 size_{1, 1, 1};
};

}  // namespace engine
