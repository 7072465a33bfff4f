#pragma once
// Gives a model's wheel meshes wheel colliders when the scene starts, then
// keeps each mesh on its collider: spin, steering and suspension travel. It
// does not drive.
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/wheel_collider.h"

class MoveWheels : public engine::Behaviour {
    ENGINE_COMPONENT(MoveWheels)
public:
    using WheelMap = std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Ref<engine::WheelCollider>>>;

    std::vector<engine::Ref<engine::GameObject>> WheelsThatSteer;
    std::vector<engine::Ref<engine::GameObject>> WheelsWithoutSteer;
    WheelMap _wheelsThatSteer, _wheelsWithoutSteer;  // mesh -> its collider, in list order

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

    // A sibling "<mesh name>Collider" at the mesh's pose, sized from its renderer.
    static engine::WheelCollider* make_collider(engine::GameObject& mesh);

private:
    void follow_steered(engine::GameObject& mesh, engine::WheelCollider& wheel, float dt);
    void follow_fixed(engine::GameObject& mesh, engine::WheelCollider& wheel, float dt);
};
