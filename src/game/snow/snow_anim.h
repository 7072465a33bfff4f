#pragma once
// Shows three snow effect objects while the player is inside the zone (the
// entering collider's own object must be tagged "Player", not its root).
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class snowAnim : public engine::Behaviour {
    ENGINE_COMPONENT(snowAnim)
public:
    std::vector<engine::Ref<engine::GameObject>> snow;

    void describe(engine::Fields& f) override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;

private:
    void show(bool on);
};
