/*
 * Remembers the root of an entering stretcher, then closes the doors and hides that root from a
 * delayed routine, using the animator cached in start.
 */
#include "game/rescue/dooranimationtrigger.h"

#include "game/rescue/rescue_zone.h"
#include "platform/core/class_registry.h"

ENGINE_REGISTER(dooranimationtrigger);

namespace {
constexpr double kCloseDelay = 2;  // seconds of game time the stretcher stays in view
}

void dooranimationtrigger::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("ambu_anim", ambu_anim);
    f.field("anim", anim);
    f.field("stretcher", stretcher);
    f.routine("close_doors", &dooranimationtrigger::close_doors);
}

void dooranimationtrigger::start() { anim = ambu_anim->get_component<engine::Animator>(); }

void dooranimationtrigger::on_trigger_enter(engine::Collider& other) {
    if (!rescue_zone::root_tagged(other, "Stretcher")) return;
    // Held in a field because close_doors needs the object 2 seconds later, when this call has
    // long returned.
    stretcher = &rescue_zone::root_of(other);
    start_routine("close_doors");
}

engine::Routine dooranimationtrigger::close_doors() {
    co_await engine::wait_seconds(kCloseDelay);
    // The open flag is cleared before the close flag is set, so this step does not leave both
    // true.
    anim->set_bool("IsOpen", false);
    anim->set_bool("IsClose", true);
    stretcher->set_active(false);
}
