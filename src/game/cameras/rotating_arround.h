#pragma once
// The showroom orbit: the camera circles `target` about the world's vertical
// axis. A finger (or the mouse) turns it; let go and the flick's momentum
// dies down by a fixed step each frame to a slow idle turn that never stops.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class RotatingArround : public engine::Behaviour {
    ENGINE_COMPONENT(RotatingArround)
public:
    float RotationSpeed = 2;       // degrees per second of the idle turn now
    float touchSpeed = 2;          // degrees per pixel of finger movement
    float MinRotationSpeed = 2;    // degrees per second, the idle turn
    float touchXDistance = 0;      // the flick's momentum
    float CarDecrementSpeed = 10;  // momentum lost per frame
    float MaxRotationSpeed = 500;  // degrees per second
    engine::Ref<engine::GameObject> target;
    engine::Vec2 touchDeltaPosition{0, 0};
    engine::Vec2 touchDeltaPositionWindowPercentage{0, 0};
    engine::Vec3 pos{0, 0, 0};

    void describe(engine::Fields& f) override;
    void update() override;

private:
    // The first finger, or the mouse while its left button is held: whether
    // it just began and how far it moved this frame.
    bool pointer(bool& began, engine::Vec2& delta);
    void orbit(float degrees);
    void coast(float dt);

    engine::Vec2 last_mouse_{0, 0};
};
