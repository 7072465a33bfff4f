/*
 * Caches the barrier's animator in start and sets its "Trigger" flag when a root tagged "bus"
 * enters; setting it again on a later entry changes nothing.
 */
#include "game/rescue/barrier_anim_trigger.h"

#include "game/rescue/rescue_zone.h"
#include "platform/core/class_registry.h"

ENGINE_REGISTER(BarrierAnimTrigger);

void BarrierAnimTrigger::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Barrier", Barrier);
    f.field("anim", anim);
}

void BarrierAnimTrigger::start() { anim = Barrier->get_component<engine::Animator>(); }

void BarrierAnimTrigger::on_trigger_enter(engine::Collider& other) {
    if (rescue_zone::root_tagged(other, "bus")) anim->set_bool("Trigger", true);
}
