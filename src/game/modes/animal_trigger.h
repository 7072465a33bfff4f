#pragma once
// The loading zone at the back of the transport truck: the walked animal
// arriving is shown standing in the truck, the joystick gives way to the
// driving buttons and the truck camera, and the truck and tractor are handed
// to physics so the player can drive off. "Level05" loads two animals, the
// cow first and then the horse, each stage on its own.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"

class AnimalTrigger : public engine::Behaviour {
    ENGINE_COMPONENT(AnimalTrigger)
public:
    engine::Ref<engine::GameObject> Truck_Back_door;
    engine::Ref<engine::GameObject> Truck, Tructor;
    engine::Ref<engine::RigidBody> truck_rb, Tructor_rb;  // fetched before the first frame
    engine::Ref<engine::GameObject> joystick_Controls, joystickbg_Controls, Vehical_Controls;
    engine::Ref<engine::Camera> truckCamera, maincamera, HorseCamera;
    engine::Ref<engine::GameObject> Animal_arrow;
    engine::Ref<engine::GameObject> Horse, horse_in_truck;
    engine::Ref<engine::GameObject> glow, glow2;
    engine::Ref<engine::GameObject> Horse_Joystick, Hero_Horse, SecondAnimalInTruck, Gui_joystick;

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    engine::Routine show_second_joystick();

private:
    void two_animals(engine::GameObject& arrived);
    void one_animal(engine::GameObject& arrived);
    void release_vehicles();
};
