#pragma once
// The engine hum of a vehicle: its audio source's pitch and volume follow the
// vehicle's speed.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace engine {
class AudioSource;
class CarController;
}

class EngineSound : public engine::Behaviour {
    ENGINE_COMPONENT(EngineSound)
public:
    float idle_pitch = 0.6f;   // at rest
    float top_pitch = 1.8f;    // at `top_speed`
    float top_speed = 20;      // m/s
    float idle_volume = 0.35f; // 0..1
    float top_volume = 0.8f;   // 0..1

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

private:
    engine::Ref<engine::AudioSource> source_;
    engine::Ref<engine::CarController> car_;
};
