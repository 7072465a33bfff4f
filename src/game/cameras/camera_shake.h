#pragma once
// A shake that dies away: for 50 frames the object jitters about where it
// was, weaker each frame, then it is put back exactly. Shaking again during a
// shake restarts the strength around the first origin.
#include "platform/core/behaviour.h"

namespace engine {
class Transform;
}

class cameraShake : public engine::Behaviour {
    ENGINE_COMPONENT(cameraShake)
public:
    engine::Vec3 originPosition{0, 0, 0};
    engine::Quat originRotation{1, 0, 0, 0};
    float shake_decay = 0;      // strength lost per frame
    float shake_intensity = 0;  // metres of jitter now
    bool shaking = false;
    engine::Transform* _transform = nullptr;

    static constexpr float kDecay = 0.002f;
    static constexpr float kIntensity = 0.1f;

    void describe(engine::Fields& f) override;
    void on_enable() override;
    void update() override;

    void Shake();
};
