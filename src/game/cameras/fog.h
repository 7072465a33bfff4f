#pragma once
// A one-shot look for a scene: a yellow-green ambient light and a thick fog
// of the same colour, set when the object is created.
#include "platform/core/behaviour.h"

class Fog : public engine::Behaviour {
    ENGINE_COMPONENT(Fog)
public:
    static constexpr engine::Color kColour{0.8f, 0.85f, 0.0f, 1.0f};
    static constexpr float kDensity = 0.03f;  // 1/metres

    void awake() override;
};
