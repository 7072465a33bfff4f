/*
 * Caches the door animator in start so that a collider whose root is tagged "Stretcher" can set
 * "IsOpen" on entry; nothing here clears the flag again.
 */
#include "game/rescue/ambu_doors_open_script.h"

#include "game/rescue/rescue_zone.h"
#include "platform/core/class_registry.h"

ENGINE_REGISTER(AmbuDoorsOpenScript);

void AmbuDoorsOpenScript::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("ambu_anim", ambu_anim);
    f.field("anim", anim);
}

void AmbuDoorsOpenScript::start() { anim = ambu_anim->get_component<engine::Animator>(); }

void AmbuDoorsOpenScript::on_trigger_enter(engine::Collider& other) {
    if (rescue_zone::root_tagged(other, "Stretcher")) anim->set_bool("IsOpen", true);
}
