#pragma once
#include "platform/core/behaviour.h"

// Bound to the last frame of an animation or to a button: hides its own object.
class Disable : public engine::Behaviour {
    ENGINE_COMPONENT(Disable)
public:
    void describe(engine::Fields& f) override;
    void DisableThis();
};
