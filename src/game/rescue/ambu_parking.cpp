/*
 * Starts a delayed completion when a collider whose root is tagged "bus" enters. Both the delay
 * and the completion come from rescue_zone, which is handed this behaviour.
 */
#include "game/rescue/ambu_parking.h"

#include "game/rescue/rescue_zone.h"
#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"

ENGINE_REGISTER(AmbuParking);

void AmbuParking::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.routine("complete_level", &AmbuParking::complete_level);
}

void AmbuParking::on_trigger_enter(engine::Collider& other) {
    if (rescue_zone::root_tagged(other, "bus")) start_routine("complete_level");
}

engine::Routine AmbuParking::complete_level() {
    co_await engine::wait_seconds(rescue_zone::kArrivalDelay);
    rescue_zone::complete_level(*this);
}
