/*
 * Switches this object off when the root of whatever hit it is tagged "bus", whichever child
 * collider made contact.
 */
#include "game/state/collision_with_bus.h"

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

ENGINE_REGISTER(CollisionWithBus);

void CollisionWithBus::on_collision_enter(engine::Collision& collision) {
    if (collision.collider().root().compare_tag("bus")) game_object().set_active(false);
}
