#pragma once
// The light of this object fades in from dark: 0.001 of intensity a frame
// until it reaches about 0.9 (900 frames).
#include "platform/core/behaviour.h"

class Lightcontrol : public engine::Behaviour {
    ENGINE_COMPONENT(Lightcontrol)
public:
    static constexpr float kTarget = 0.9f;  // intensity where the fade stops
    static constexpr float kStep = 0.001f;  // intensity gained per frame

    void start() override;
    void update() override;
};
