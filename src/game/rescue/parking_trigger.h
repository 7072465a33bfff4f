#pragma once
// The goal zone of the parking missions: the truck or the animal reaching it
// gives way to a closing view and completes the level three seconds later.
// In "Level06" it is a two-stage mission, the cow first, then the horse.
#include "game/state/gameplay_script.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"

class Parking_Trigger : public engine::Behaviour {
    ENGINE_COMPONENT(Parking_Trigger)
public:
    engine::Ref<engine::GameObject> Truck;
    engine::Ref<engine::GameObject> Gameplay_Script;
    engine::Ref<GamePlay_Script> gp_script;  // fetched before the first frame
    engine::Ref<engine::Camera> TruckSecond_camera, Maincamera, HorseCamera;
    engine::Ref<engine::GameObject> Glow, Glow2;
    engine::Ref<engine::RigidBody> rb;       // the truck's, fetched before the first frame
    engine::Ref<engine::GameObject> joystick, joystick_bg;
    engine::Ref<engine::GameObject> Animal, Horse, Animal_infence, Horse_infence;
    engine::Ref<engine::GameObject> cowjoystick, horsejoystick;

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    engine::Routine Wait_For_second_camera();

private:
    void two_stage(const engine::GameObject& arrived);
    void one_stage(const engine::GameObject& arrived);
};
