#pragma once
// A short line on the HUD while the driven vehicle nears a goal, saying what
// to do there (first-time players drove up to the thick snow and took the
// sudden stop for a crash). It shows while a vehicle (root tagged `vehicle_tag`)
// stands within `near_distance` of this object and this object is active, and
// hides once none does, or for good once `done_when_active` is shown (the plow
// zone a parking spot opens, say).
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class ApproachHint : public engine::Behaviour {
    ENGINE_COMPONENT(ApproachHint)
public:
    engine::Ref<engine::GameObject> hint;  // the hint line (its text on it or a child); unset: "Stop Hint"
    float near_distance = 40;              // metres, level distance from this object
    std::string text = "Drive on into the thick snow to clear it";
    std::string vehicle_tag = "bus";       // the player's vehicles ("HeavyTruck" in the farm game)
    engine::Ref<engine::GameObject> done_when_active;  // may be unset

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;
    void on_disable() override;

private:
    bool vehicle_near() const;
    void show(bool on);

    bool shown_ = false;
    bool done_ = false;
};
