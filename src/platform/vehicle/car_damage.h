#pragma once
// How battered one vehicle is: hard contacts add damage; restore() makes the
// body as new.
#include "platform/core/behaviour.h"

namespace engine {

class CarDamage : public Behaviour {
    ENGINE_COMPONENT(CarDamage)
public:
    float impact_threshold = 4;  // m/s of closing speed before anything dents, >= 0
    float wreck_speed = 30;      // m/s of closing speed that wrecks it in one go, > impact_threshold

    void describe(Fields& f) override;
    void on_collision_enter(Collision& collision) override;
    void restore();

    float damage() const { return damage_; }  // 0 (as new) .. 1 (wrecked)
    int impacts() const { return impacts_; }
    float last_impact_speed() const { return last_impact_speed_; }

private:
    float damage_ = 0;
    int impacts_ = 0;
    float last_impact_speed_ = 0;
};

}  // namespace engine
