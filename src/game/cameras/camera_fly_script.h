#pragma once
// A camera that flies straight ahead along its own forward axis.
#include "platform/core/behaviour.h"

class CameraFlyScript : public engine::Behaviour {
    ENGINE_COMPONENT(CameraFlyScript)
public:
    int Speed = 2;  // metres per second

    void describe(engine::Fields& f) override;
    void update() override;
};
