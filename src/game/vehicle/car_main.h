#pragma once
// The driving controller of every snow and ambulance level, on the scene
// object "CarMain": keeps one vehicle selected and turns the held on-screen
// driving buttons and the keyboard axes into its car controller's inputs;
// switches vehicles, sounds the horn, toggles the siren, and keeps a set of
// keyboard shortcuts.
#include <vector>

#include "game/vehicle/drive_input.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/camera_rig.h"
#include "platform/vehicle/car_cameras.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/car_damage.h"
#include "platform/vehicle/car_settings.h"
#include "platform/vehicle/car_telemetry.h"

class CarMain : public engine::Behaviour {
    ENGINE_COMPONENT(CarMain)
public:
    using Car = engine::CarController;

    std::vector<engine::Ref<Car>> Cars;
    int startupCar = 0;
    engine::Ref<engine::CameraRig> MainCamera;
    engine::Ref<engine::GameObject> MainLight;
    bool reverseRequiresStop = true;
    engine::Ref<engine::RigidBody> Payload;
    float slowTime = 0.25f;  // clock scale of the slow-motion key
    bool guiEnabled = true;
    engine::Ref<engine::GameObject> backLight;
    engine::Ref<engine::GameObject> horn;
    engine::Ref<engine::GameObject> siren;
    engine::Ref<engine::GameObject> sirenImage;

    int m_currentCar = 0;
    engine::Ref<Car> m_Car;
    engine::Ref<engine::CarTelemetry> m_CarTelemetry;
    engine::Ref<engine::CarSettings> m_CarSettings;
    engine::Ref<engine::CarCameras> m_CarCameras;
    engine::Ref<Car> m_SecondaryCar;
    bool m_bBrakeRelease = false;
    float steerValue = 0, forwardValue = 0, reverseValue = 0, handbrakeValue = 0;
    bool isAcceleratorPressed = false, isReversePressed = false, isHandBrakePressed = false;
    bool isSteerLeftPressed = false, isSteerRightPressed = false;
    bool isStopReached = false;

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;
    void on_gui(engine::Gui& gui) override;

    void AcceleratorDown(engine::GameObject*) { isAcceleratorPressed = true; }
    void AcceleratorUp(engine::GameObject*) { isAcceleratorPressed = false; }
    void ReverseDown(engine::GameObject*);
    void ReverseUp(engine::GameObject*);
    void HandBrakeDown() { isHandBrakePressed = true; }
    void HandBrakeUp() { isHandBrakePressed = false; }
    void SteerLeftDown() { isSteerLeftPressed = true; }
    void SteerLeftUp() { isSteerLeftPressed = false; }
    void SteerRightDown() { isSteerRightPressed = true; }
    void SteerRightUp() { isSteerRightPressed = false; }
    void PlayHornSound();
    void PlaySirenSound(engine::GameObject* button);
    void SwitchCamera();
    void change_car();
    void SwitchCar(int direction);
    void SelectCar(Car& car);
    static void DisableCar(Car& car);
    Car* getSelectedCar() const;
    bool SendInput(Car& car, bool reverse_requires_stop, bool brake_release);
    void ReachedStop() { isStopReached = true; }
    void EnableControls() { isStopReached = false; }

private:
    void handle_keys();
    void start_over();
    void reset_selected_car();
};
