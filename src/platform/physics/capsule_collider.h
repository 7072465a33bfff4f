#pragma once
// A capsule collider: a cylinder with half spheres on its ends, along one axis
// of its object.
#include "platform/physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    void describe(Fields& f) override;

    Vec3 center() const { return center_; }
    void set_center(Vec3 c);
    float radius() const { return radius_; }
    void set_radius(float r);     // metres, > 0
    float height() const { return height_; }
    void set_height(float h);     // metres end to end, >= 0 (a shorter one is a sphere)
    int direction() const { return direction_; }
    void set_direction(int axis);  // 0 x, 1 y, 2 z

    bool build_shape(Vec3 world_scale, bool on_moving_body, ColliderShape& out,
                     std::string& why) const override;

private:
    Vec3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
