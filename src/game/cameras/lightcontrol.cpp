/*
 * Zeroes the object's light in start, then adds a fixed step per update until the target; without
 * a Light component both do nothing.
 */
#include "game/cameras/lightcontrol.h"

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/render/light.h"

ENGINE_REGISTER(Lightcontrol);

void Lightcontrol::start() {
    if (auto* light = game_object().get_component<engine::Light>()) light->intensity = 0;
}

void Lightcontrol::update() {
    auto* light = game_object().get_component<engine::Light>();
    if (light && light->intensity < kTarget) light->intensity += kStep;
}
