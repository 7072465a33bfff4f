#pragma once
#include "platform/core/behaviour.h"

// Buttons and animation events switch the object that carries this on or off.
class GameobjectScript : public engine::Behaviour {
    ENGINE_COMPONENT(GameobjectScript)
public:
    void describe(engine::Fields& f) override;
    void start() override {}
    void SetTrue();
    void SetFalse();
};
