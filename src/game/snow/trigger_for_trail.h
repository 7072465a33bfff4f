#pragma once
// The plow zone: while the plow vehicle (root tagged "bus") is inside and its
// monitored wheel turns forward, the task bar grows once a second by the
// level's step; the first tick that finds the bar past 190 completes the level.
// The zone also switches the trail, the snow spray, the plow sound and the arrow.
#include <optional>
#include <string_view>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/wheel_collider.h"

class GamePlay_Script;
class Trail;

class TriggerForTrail : public engine::Behaviour {
    ENGINE_COMPONENT(TriggerForTrail)
public:
    engine::Ref<engine::GameObject> Trailender;
    engine::Ref<Trail> Trail_script;
    bool trigger = false;
    engine::Ref<engine::GameObject> task_bar;
    engine::Ref<engine::WheelCollider> Wheel;
    engine::Ref<engine::GameObject> GameplayScript;
    engine::Ref<GamePlay_Script> gp_script;
    engine::Ref<engine::GameObject> Snow_particles;
    engine::Ref<engine::GameObject> Arrow;

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

    engine::Routine Snow_bar();

    // The bar's growth per productive tick in a level scene; none elsewhere.
    static std::optional<float> step_for(std::string_view scene);

private:
    void tick();
    void inside(bool entering);
};
