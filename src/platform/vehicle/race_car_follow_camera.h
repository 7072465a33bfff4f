#pragma once
// The racing modes' follow camera: trails the player's car from behind and
// above, easing its heading and height towards the car's.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace engine {

class RaceCarFollowCamera : public Behaviour {
    ENGINE_COMPONENT(RaceCarFollowCamera)
public:
    Ref<GameObject> player_car;
    float distance = 6;          // metres behind, > 0
    float height = 2.5f;         // metres above the car's origin
    float look_height = 1;       // metres above the origin it looks at
    float height_damping = 2;    // 1/s
    float rotation_damping = 3;  // 1/s

    void describe(Fields& f) override;
    void late_update() override;

private:
    bool placed_ = false;
    float heading_ = 0;  // degrees
    float level_ = 0;    // metres
};

}  // namespace engine
