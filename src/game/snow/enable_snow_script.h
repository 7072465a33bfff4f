#pragma once
// A zone at a snow block: the plow vehicle arriving is stopped and the level
// completes half a second later.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/vehicle/path_follower.h"

class GamePlay_Script;

class EnableSnowScript : public engine::Behaviour {
    ENGINE_COMPONENT(EnableSnowScript)
public:
    engine::Ref<engine::GameObject> SnowBlock;
    engine::Ref<engine::GameObject> SnowTruck;
    engine::Ref<engine::GameObject> Gameplay_script;
    engine::Ref<GamePlay_Script> GP_Script;
    engine::Ref<engine::GameObject> TruckOnRoad;
    engine::Ref<engine::PathFollower> sm;
    engine::Ref<engine::GameObject> TruckOnRoad_Camera, MainCamera, Canvas;

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    engine::Routine wait_for_complete();
    // Hands the view to the truck on the road; no scene starts it.
    engine::Routine wait();
};
