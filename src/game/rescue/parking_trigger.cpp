/*
 * Sorts an arriving root object by scene name and tag, swaps the matching objects at once and
 * leaves the completion to one delayed routine. In "Level06" the cow's arrival passes control and
 * view to the horse, whose arrival starts the routine; in other scenes the truck or a single
 * animal starts it directly. The routine relies on gp_script and the truck branch on rb, both
 * fetched in start. Roots with other tags change nothing.
 */
#include "game/rescue/parking_trigger.h"

#include "game/rescue/rescue_zone.h"
#include "platform/core/class_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

ENGINE_REGISTER(Parking_Trigger);

namespace {
constexpr double kClosingView = 3;  // seconds of game time from arrival to completion
}

void Parking_Trigger::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Truck", Truck);
    f.field("Gameplay_Script", Gameplay_Script);
    f.field("gp_script", gp_script);
    f.field("TruckSecond_camera", TruckSecond_camera);
    f.field("Maincamera", Maincamera);
    f.field("HorseCamera", HorseCamera);
    f.field("Glow", Glow);
    f.field("Glow2", Glow2);
    f.field("rb", rb);
    f.field("joystick", joystick);
    f.field("joystick_bg", joystick_bg);
    f.field("Animal", Animal);
    f.field("Horse", Horse);
    f.field("Animal_infence", Animal_infence);
    f.field("Horse_infence", Horse_infence);
    f.field("cowjoystick", cowjoystick);
    f.field("horsejoystick", horsejoystick);
    f.routine("Wait_For_second_camera", &Parking_Trigger::Wait_For_second_camera);
}

void Parking_Trigger::start() {
    // The animal missions have no truck: each is fetched on its own.
    if (Truck) rb = Truck->get_component<engine::RigidBody>();
    gp_script = Gameplay_Script->get_component<GamePlay_Script>();
}

void Parking_Trigger::on_trigger_enter(engine::Collider& other) {
    // Tags are read from the root, so a collider on a child part counts for the whole truck or
    // animal.
    const engine::GameObject& arrived = rescue_zone::root_of(other);
    if (world().scenes().active_name() == "Level06") two_stage(arrived);
    else one_stage(arrived);
}

void Parking_Trigger::two_stage(const engine::GameObject& arrived) {
    if (arrived.compare_tag("Cow")) {
        // This stage does not start the routine, so the level goes on until the horse arrives.
        Glow->set_active(false);
        Glow2->set_active(true);
        cowjoystick->set_active(false);
        horsejoystick->set_active(true);
        Animal->set_active(false);
        Animal_infence->set_active(true);
        Maincamera->set_enabled(false);
        HorseCamera->set_enabled(true);
    } else if (arrived.compare_tag("horse")) {
        Glow2->set_active(false);
        horsejoystick->set_active(false);
        Horse->set_active(false);
        Horse_infence->set_active(true);
        // No camera is switched in this branch, so the view set in the cow's stage lasts through
        // the closing seconds.
        start_routine("Wait_For_second_camera");
    }
}

void Parking_Trigger::one_stage(const engine::GameObject& arrived) {
    if (arrived.compare_tag("HeavyTruck")) {
        Glow->set_active(false);
        // A kinematic body no longer responds to forces, which holds the truck in place during the
        // closing view.
        rb->set_kinematic(true);
        Maincamera->set_enabled(false);
        TruckSecond_camera->set_enabled(true);
        start_routine("Wait_For_second_camera");
    } else if (arrived.compare_tag("horse") || arrived.compare_tag("Cow")) {
        Glow->set_active(false);
        joystick->set_active(false);
        joystick_bg->set_active(false);
        // Animal and Animal_infence serve for either tag here; the separate Horse pair is used
        // only by two_stage.
        Animal->set_active(false);
        Animal_infence->set_active(true);
        start_routine("Wait_For_second_camera");
    }
}

engine::Routine Parking_Trigger::Wait_For_second_camera() {
    co_await engine::wait_seconds(kClosingView);
    // Both branches of one_stage and the horse branch of two_stage end here, so a change to the
    // delay or this call affects all three.
    gp_script->level_complete_dailoug();
}
