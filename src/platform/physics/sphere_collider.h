#pragma once
// A sphere collider; the largest axis of the object's scale scales the radius.
#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    void describe(Fields& f) override;

    Vec3 center() const { return center_; }
    void set_center(Vec3 c);
    float radius() const { return radius_; }
    void set_radius(float r);  // metres, > 0

    bool build_shape(Vec3 world_scale, bool on_moving_body, ColliderShape& out,
                     std::string& why) const override;

private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

}  // namespace engine
