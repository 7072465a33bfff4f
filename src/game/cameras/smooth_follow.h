#pragma once
// The driving camera of the snow game (and the train and bus game): trails its
// target from behind and above, after all other updates of the frame.
#include "game/cameras/follow_step.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class SmoothFollow : public engine::Behaviour {
    ENGINE_COMPONENT(SmoothFollow)
public:
    engine::Ref<engine::GameObject> target;
    float distance = 10;        // metres behind
    float height = 5;           // metres above
    float heightDamping = 2;    // per second
    float rotationDamping = 3;  // per second

    void describe(engine::Fields& f) override;
    void start() override;
    void late_update() override;

    void switchCharacter();
    void cameraForBus();

protected:
    FollowSettings settings() const { return {distance, height, heightDamping, rotationDamping}; }
};
