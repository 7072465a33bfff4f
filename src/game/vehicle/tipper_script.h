#pragma once
// A tipper body that lifts and lowers once, five seconds into the scene.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class TipperScript : public engine::Behaviour {
    ENGINE_COMPONENT(TipperScript)
public:
    engine::Ref<engine::GameObject> Tipper;  // with an Animation holding "Up" and "Down"

    void describe(engine::Fields& f) override;
    void start() override;
    engine::Routine PlayAnimations();
};
