/*
 * Trigger events switch the work area on and record whether something is waiting, while a routine
 * that polls once a second turns that flag into spray on or off. The routine also reads the work
 * zone's TriggerForTrail, so the two zones do not fight over the effect.
 */
#include "game/snow/enable_parking.h"

#include "game/snow/look_at_target.h"
#include "game/snow/trigger_for_trail.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"

ENGINE_REGISTER(EnableParking);

void EnableParking::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("ParkingSpot", ParkingSpot);
    f.field("TruckArrow", TruckArrow);
    f.field("TriggerSecond_Parking", TriggerSecond_Parking);
    f.field("SnowParticle", SnowParticle);
    f.routine("Snow_bar", &EnableParking::Snow_bar);
}

void EnableParking::start() { start_routine("Snow_bar"); }

void EnableParking::on_trigger_enter(engine::Collider&) {
    ParkingSpot->set_active(true);
    TriggerSecond_Parking = true;
    if (auto* arrow = TruckArrow->get_component<LookAtTarget>()) arrow->Target = ParkingSpot.get();
}

void EnableParking::on_trigger_exit(engine::Collider&) { TriggerSecond_Parking = false; }

engine::Routine EnableParking::Snow_bar() {
    co_await engine::wait_seconds(1);
    const auto* zone = ParkingSpot->get_component<TriggerForTrail>();
    // While plowing is under way neither branch below runs, and SnowParticle keeps its state.
    const bool plowing = zone && zone->trigger;
    if (TriggerSecond_Parking && !plowing) SnowParticle->set_active(true);
    else if (!TriggerSecond_Parking && !plowing) SnowParticle->set_active(false);
    start_routine("Snow_bar");
}
