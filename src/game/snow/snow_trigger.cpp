/*
 * Player contact starts a routine that waits briefly, then deactivates this object.
 */
#include "game/snow/snow_trigger.h"

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

ENGINE_REGISTER(SnowTrigger);

void SnowTrigger::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.routine("wait", &SnowTrigger::wait);
}

void SnowTrigger::on_trigger_enter(engine::Collider& other) {
    // The root's tag is tested, so a collider on a child object counts too.
    if (other.root().compare_tag("Player")) start_routine("wait");
}

engine::Routine SnowTrigger::wait() {
    co_await engine::wait_seconds(0.2);
    game_object().set_active(false);
}
