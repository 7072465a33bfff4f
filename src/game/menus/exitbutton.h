#pragma once
#include "platform/core/behaviour.h"

// A menu's exit button is bound to Exit.
class exitbutton : public engine::Behaviour {
    ENGINE_COMPONENT(exitbutton)
public:
    void describe(engine::Fields& f) override;
    void start() override {}
    void update() override {}
    void Exit();
};
