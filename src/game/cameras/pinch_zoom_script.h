#pragma once
// Two fingers moving at once change the main camera's field of view: bringing
// them together widens the view, spreading them narrows it.
#include "platform/core/behaviour.h"

class PinchZoomScript : public engine::Behaviour {
    ENGINE_COMPONENT(PinchZoomScript)
public:
    engine::Vec3 curDist{0, 0, 0}, prevDist{0, 0, 0};
    float touchDelta = 0;
    float speedTouch0 = 0, speedTouch1 = 0;
    float varianceInDistances = 1;  // pixels of spread that still count as a pinch
    float minPinchSpeed = 1.5f;     // pixels per second each finger must move
    float speed = 1;                // degrees of field of view per frame

    static constexpr float kMinFov = 15, kMaxFov = 90;  // degrees
    static constexpr float kWidenBelow = 70;            // degrees: wider than this, pinching does nothing
    static constexpr float kNarrowAbove = 45;           // degrees: narrower than this, spreading does nothing

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;
};
