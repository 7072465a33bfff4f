/*
 * Swaps the driven vehicle in two steps when a collider whose root is tagged "bus" enters. The
 * trigger hides the plow and changes the view at once, then starts the routine `wait`, which makes
 * "CarMain" change car and passes the newly selected one to `hand_views_to`. `SnowTruck` must stay
 * set after the plow is hidden, because the views to move are found by comparing against it.
 */
#include "game/rescue/enable_ambulance_script.h"

#include "game/cameras/camera_switch.h"
#include "game/cameras/smooth_follow.h"
#include "game/rescue/rescue_zone.h"
#include "game/state/gameplay_script.h"
#include "game/state/scene_helpers.h"
#include "game/vehicle/car_main.h"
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
    // The rigid body is optional; once kinematic, it is no longer moved by forces or gravity.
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
    if (engine::GameObject* car_main = scene_helpers::find_named(world(), "CarMain", *this)) {
        // The message goes out before the selected car is read, so the views get the car chosen by
        // the change. Without a selected car, `hand_views_to` is skipped and the camera button
        // stays hidden.
        world().send_message(*car_main, "change_car");
        if (auto* driving = car_main->get_component<CarMain>())
            if (auto* car = driving->getSelectedCar()) hand_views_to(car->game_object());
    }
    game_object().set_active(false);
    Parkingspot->set_active(false);
}

// The level's three views and its inside view follow whatever is driven, so the
// camera button comes back with the ambulance instead of staying on the parked plow.
void EnableAmbulanceScript::hand_views_to(engine::GameObject& car) {
    // Only a view whose SmoothFollow still targets the plow is turned to the new car; one
    // following something else keeps its target.
    if (engine::GameObject* holder = scene_helpers::find_named(world(), "Gameplay Script", *this))
        if (auto* level = holder->get_component<GamePlay_Script>())
            for (engine::GameObject* view : {level->main_camera.get(), level->second_camera.get(), level->third_camera.get()})
                if (view)
                    if (auto* follow = view->get_component<SmoothFollow>(); follow && follow->target.get() == &*SnowTruck)
                        follow->target = &car;
    for (CameraSwitch* view_switch : world().find_objects_of_type<CameraSwitch>()) {
        // Inside views are matched by name: one directly under the plow is replaced by the new
        // car's child of the same name, and kept if there is none.
        engine::GameObject* inside = view_switch->insidecamera.get();
        if (!inside || inside->parent() != &*SnowTruck) continue;
        if (engine::GameObject* cab = car.find_child(inside->name())) view_switch->insidecamera = cab;
    }
    AmbulanceCamera->set_enabled(false);
    MainCamera->set_enabled(true);
    cameraChangeButton->set_active(true);
}
