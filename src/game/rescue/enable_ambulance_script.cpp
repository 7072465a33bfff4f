/*
 * Splits the change of vehicle into two steps around a wait. Entry of a root tagged "bus" at once
 * swaps the truck, cameras and button and opens the dialog; the routine later closes the dialog,
 * sends "change_car" and hides the zone and its marker.
 */
#include "game/rescue/enable_ambulance_script.h"

#include "game/rescue/rescue_zone.h"
#include "game/state/scene_helpers.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"

ENGINE_REGISTER(EnableAmbulanceScript);

void EnableAmbulanceScript::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("SnowTruck", SnowTruck);
    f.field("MainCamera", MainCamera);
    f.field("AmbulanceCamera", AmbulanceCamera);
    f.field("dialog", dialog);
    f.field("cameraChangeButton", cameraChangeButton);
    f.field("Parkingspot", Parkingspot);
    f.routine("wait", &EnableAmbulanceScript::wait);
}

void EnableAmbulanceScript::on_trigger_enter(engine::Collider& other) {
    if (!rescue_zone::root_tagged(other, "bus")) return;
    // The rigid body is optional here: a truck without one is still hidden and the view still
    // changes.
    if (auto* body = SnowTruck->get_component<engine::RigidBody>()) body->set_kinematic(true);
    SnowTruck->set_active(false);
    MainCamera->set_enabled(false);
    AmbulanceCamera->set_enabled(true);
    dialog->set_active(true);
    cameraChangeButton->set_active(false);
    start_routine("wait");
}

engine::Routine EnableAmbulanceScript::wait() {
    co_await engine::wait_seconds(3);
    dialog->set_active(false);
    // Without a "CarMain" the message is skipped, but the zone and the marker still disappear.
    if (engine::GameObject* car_main = scene_helpers::find_named(world(), "CarMain", *this))
        world().send_message(*car_main, "change_car");
    game_object().set_active(false);
    Parkingspot->set_active(false);
}
