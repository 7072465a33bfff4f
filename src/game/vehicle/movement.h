#pragma once
// A traffic car: drives a fixed 0.1 units a frame along its own z while
// nothing is within 8 units ahead, holds the spawner back while an object
// tagged "Collider" blocks it, and goes when its rays meet an object tagged
// "destroy" or it enters a trigger zone.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/raycast_hit.h"

class Taffic;
namespace engine {
class RigidBody;
class Collider;
}

class Movement : public engine::Behaviour {
    ENGINE_COMPONENT(Movement)
public:
    engine::RaycastHit raycast;       // the last ray hit
    engine::Ref<engine::GameObject> obj;  // "Main Camera", which carries the spawner
    engine::Ref<Taffic> taffic;
    bool control = false;             // the way ahead is clear

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

    static constexpr float kRayLength = 8;   // units
    static constexpr float kStep = 0.1f;     // units a frame, whatever the frame time
    static constexpr float kRaySpread = 0.4f;  // units either side of the centre, along world z

private:
    const engine::Collider* own_ = nullptr;  // the car's own shape, which its rays pass through
    engine::RigidBody* body_ = nullptr;
};
