#pragma once
// What a ray or sweep hit: the nearest collider and where.
#include "platform/core/math.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;

struct RaycastHit {
    Collider* collider = nullptr;
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;  // metres from the origin along the ray

    GameObject* game_object() const;
    // The body the collider belongs to, if any.
    RigidBody* rigidbody() const;
};

}  // namespace engine
