#pragma once
// A solid contact as a behaviour hears it in on_collision_enter: everything
// is about the other side.
#include <string>

#include "platform/core/math.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;

class Collision {
public:
    Collision(Collider& other, Vec3 point, Vec3 normal, Vec3 relative_velocity, float impulse)
        : other_(other),
          point_(point),
          normal_(normal),
          relative_velocity_(relative_velocity),
          impulse_(impulse) {}

    Collider& collider() const { return other_; }
    GameObject& game_object() const;
    const std::string& name() const;  // of the other collider's object
    GameObject& root() const;         // topmost ancestor of the other collider
    RigidBody* rigidbody() const;     // the other side's body, if any

    Vec3 point() const { return point_; }          // world contact point
    Vec3 normal() const { return normal_; }        // from the other side towards this one
    // This side's velocity relative to the other at the contact, just before it (m/s).
    Vec3 relative_velocity() const { return relative_velocity_; }
    float impulse() const { return impulse_; }     // newton-seconds of the first step

private:
    Collider& other_;
    Vec3 point_;
    Vec3 normal_;
    Vec3 relative_velocity_;
    float impulse_;
};

}  // namespace engine
