#pragma once
// Something the player's vehicle knocks out of the way: a solid contact with
// the vehicle tagged "bus" hides this object.
#include "platform/core/behaviour.h"

class CollisionWithBus : public engine::Behaviour {
    ENGINE_COMPONENT(CollisionWithBus)
public:
    void on_collision_enter(engine::Collision& collision) override;
};
