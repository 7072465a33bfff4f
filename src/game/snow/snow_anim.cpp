/*
 * Trigger enter and exit both go through one helper that switches the effect objects together.
 */
#include "game/snow/snow_anim.h"

#include "platform/core/class_registry.h"
#include "platform/physics/collider.h"

ENGINE_REGISTER(snowAnim);

void snowAnim::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("snow", snow);
}

void snowAnim::show(bool on) {
    // at() throws if the list holds fewer than three; entries past the third are ignored.
    for (size_t i = 0; i < 3; ++i) snow.at(i)->set_active(on);
}

void snowAnim::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().compare_tag("Player")) show(true);
}

void snowAnim::on_trigger_exit(engine::Collider& other) {
    if (other.game_object().compare_tag("Player")) show(false);
}
