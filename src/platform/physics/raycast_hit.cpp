/*
 * Looks up the object and the attached body through the hit collider, giving null when no collider
 * is set.
 */
#include "platform/physics/raycast_hit.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace engine {

GameObject* RaycastHit::game_object() const { return collider ? &collider->game_object() : nullptr; }
RigidBody* RaycastHit::rigidbody() const { return collider ? collider->attached_rigidbody() : nullptr; }

}  // namespace engine
