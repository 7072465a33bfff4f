/*
 * Reduces the car's speed to one 0..1 factor and blends pitch and volume by it, so reversing
 * sounds the same as driving forward at that speed.
 */
#include "game/vehicle/engine_sound.h"

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/vehicle/car_controller.h"

ENGINE_REGISTER(EngineSound);

void EngineSound::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("idle_pitch", idle_pitch);
    f.field("top_pitch", top_pitch);
    f.field("top_speed", top_speed);
    f.field("idle_volume", idle_volume);
    f.field("top_volume", top_volume);
}

void EngineSound::start() {
    source_ = game_object().get_component<engine::AudioSource>();
    car_ = game_object().get_component_in_parent<engine::CarController>();
}

void EngineSound::update() {
    engine::AudioSource* source = source_.get();
    engine::CarController* car = car_.get();
    // Without both components the source keeps its own settings.
    if (!source || !car) return;
    // At speed 5 with a top speed of 20, t is 0.25 and the default pitch 0.9. The 0.1 floor
    // prevents division by zero.
    const float t = engine::clamp01(std::abs(car->speed()) / std::max(top_speed, 0.1f));
    source->set_pitch(engine::lerp(idle_pitch, top_pitch, t));
    source->set_volume(engine::lerp(idle_volume, top_volume, t));
}
