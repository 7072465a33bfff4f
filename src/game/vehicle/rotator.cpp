/*
 * Spins the object about its y axis until something tagged "Player" enters its trigger, then
 * raises the shared count, deactivates itself and shows the new total.
 */
#include "game/vehicle/rotator.h"

#include <string>

#include "game/state/scene_helpers.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

ENGINE_REGISTER(Rotator);

int Rotator::i = 0;

namespace {
constexpr float kSpin = 55;  // degrees per second of game time
}

void Rotator::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("display", display);
}

// Scaled by frame time: a 0.02 s frame turns it 1.1 degrees.
void Rotator::update() { transform().rotate({0, kSpin * world().time().delta_time, 0}); }

void Rotator::on_trigger_enter(engine::Collider& other) {
    if (!other.game_object().compare_tag("Player")) return;
    ++i;
    game_object().set_active(false);
    scene_helpers::set_text(*display, std::to_string(i));
}
