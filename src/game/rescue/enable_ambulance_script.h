#pragma once
// The handover zone: when the plow arrives, it is parked for good, the view
// moves to the ambulance, a message shows for three seconds, and then driving
// passes to the ambulance through "CarMain" and the level's views (and the
// camera button) follow the ambulance.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"

class EnableAmbulanceScript : public engine::Behaviour {
    ENGINE_COMPONENT(EnableAmbulanceScript)
public:
    engine::Ref<engine::GameObject> SnowTruck;  // the plow, with a rigid body
    engine::Ref<engine::Camera> MainCamera, AmbulanceCamera;
    engine::Ref<engine::GameObject> dialog;
    engine::Ref<engine::GameObject> cameraChangeButton;
    engine::Ref<engine::GameObject> Parkingspot;  // the plow's target marker

    void describe(engine::Fields& f) override;
    void on_trigger_enter(engine::Collider& other) override;
    engine::Routine wait();

private:
    void hand_views_to(engine::GameObject& car);
};
