/*
 * Waits after a root tagged "bus" enters, then asks rescue_zone to complete the level and uses the
 * answer to decide about the dialog.
 */
#include "game/rescue/ambulance_parking_script.h"

#include "game/rescue/rescue_zone.h"
#include "platform/core/class_registry.h"

ENGINE_REGISTER(AmbulanceParkingScript);

void AmbulanceParkingScript::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("levelCompleteDialog", levelCompleteDialog);
    f.field("trolly", trolly);
    f.field("Stretcher", Stretcher);
    f.field("sm", sm);
    f.field("Anim", Anim);
    f.routine("complete_level", &AmbulanceParkingScript::complete_level);
}

void AmbulanceParkingScript::start() {
    // Neither is used; a level without a trolley or stretcher is fine.
    if (trolly) sm = trolly->get_component<engine::PathFollower>();
    // Tested apart from the trolley, so a level without one still gets Anim.
    if (Stretcher) Anim = Stretcher->get_component<engine::Animator>();
}

void AmbulanceParkingScript::on_trigger_enter(engine::Collider& other) {
    if (rescue_zone::root_tagged(other, "bus")) start_routine("complete_level");
}

engine::Routine AmbulanceParkingScript::complete_level() {
    co_await engine::wait_seconds(rescue_zone::kArrivalDelay);
    // A false result leaves the dialog as it was, so it opens only for a completion that was
    // accepted.
    if (rescue_zone::complete_level(*this)) levelCompleteDialog->set_active(true);
}
