/*
 * Answers questions about the other side of a contact by asking its collider, which is held by
 * reference and must outlive the Collision.
 */
#include "platform/physics/collision.h"

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace engine {

GameObject& Collision::game_object() const { return other_.game_object(); }
const std::string& Collision::name() const { return other_.game_object().name(); }
GameObject& Collision::root() const { return other_.root(); }
RigidBody* Collision::rigidbody() const { return other_.attached_rigidbody(); }

}  // namespace engine
