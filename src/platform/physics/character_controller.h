#pragma once
// A walking capsule moved by game code: move() sweeps it through the world,
// sliding along walls, walking up slopes no steeper than slope_limit and onto
// steps no higher than step_offset, and keeping to the ground it stands on.
// Trigger zones see it; dynamic bodies bump into it. It ignores rotation.
#include <memory>
#include <optional>

#include "platform/physics/collider.h"
#include "platform/physics/raycast_hit.h"

class btCapsuleShape;

namespace engine {

class CharacterController : public Collider {
    ENGINE_COMPONENT(CharacterController)
public:
    enum CollisionFlags { none = 0, sides = 1, above = 2, below = 4 };

    CharacterController();
    ~CharacterController() override;
    void describe(Fields& f) override;

    Vec3 center{0, 1, 0};      // capsule centre in the object's frame, metres
    float radius = 0.5f;       // metres, > 0
    float height = 2.0f;       // metres end to end, >= 2·radius
    float slope_limit = 45;    // degrees, 0..90: steeper ground is a wall
    float step_offset = 0.3f;  // metres it steps up without climbing, >= 0
    float skin_width = 0.02f;  // metres kept between it and what it touches, > 0

    // Moves by `motion` (metres, world); returns CollisionFlags bits.
    int move(Vec3 motion);
    // Moves at `speed` (m/s, horizontal) for this frame and falls under gravity.
    bool simple_move(Vec3 speed);
    bool is_grounded() const { return grounded_; }
    int collision_flags() const { return flags_; }
    Vec3 velocity() const { return velocity_; }  // of the last move, m/s

    bool build_shape(Vec3 world_scale, bool on_moving_body, ColliderShape& out,
                     std::string& why) const override;
    bool stands_alone() const override { return true; }

private:
    bool usable();
    // How far along `delta` the capsule gets (`hit` says what stopped it short).
    Vec3 sweep(Vec3 from, Vec3 delta, std::optional<RaycastHit>& hit);
    Vec3 slide(Vec3 from, Vec3 delta, int& flags);
    void place(Vec3 capsule_center);

    std::unique_ptr<btCapsuleShape> sweeper_;
    float swept_radius_ = -1, swept_height_ = -1;
    bool grounded_ = false;
    int flags_ = none;
    Vec3 velocity_{0};
    float fall_speed_ = 0;
};

}  // namespace engine
