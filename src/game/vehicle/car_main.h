#pragma once
// The driving controller of every snow and ambulance level, on the scene
// object "CarMain": keeps one vehicle selected and turns the held on-screen
// driving buttons and the keyboard axes into its car controller's inputs;
// switches vehicles, sounds the horn, toggles the siren, and keeps a set of
// keyboard shortcuts.
#include <string>
#include <string_view>
#include <vector>

#include "game/vehicle/drive_input.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/rect.h"
#include "platform/ui/gui_style.h"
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
    std::string guiSkin;  // named GUI skin of this controller's pass; empty is the default skin
    // A driven vehicle left on its side or roof, nearly still, is put back on its
    // wheels as the Return key does: first-time players are never told that key.
    float autoRightSeconds = 2;   // s of game time lying so before it is righted; 0 never
    float autoRightUpY = 0.35f;   // its up vector's height below this is on its side or roof, -1..1
    float autoRightSpeed = 1;     // m/s, slower is nearly still
    float autoRightSpin = 1;      // rad/s, slower turning is nearly still (one wedged on its side rocks a little)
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

    // Screen fractions to pixels: x and width of the screen's width, y and
    // height of its height (GUI coordinates, top-left origin).
    engine::Rect ScrRect(float x, float y, float width, float height) const;
    // An empty box over the rectangle, then the text in it in `color`; the
    // style's own text colour is back afterwards.
    static void GUIBoxedText(engine::Gui& gui, const engine::Rect& rect, std::string_view text,
                             engine::GuiStyle& style, engine::Color color);

private:
    void handle_keys();
    void start_over();

    // Counts the time the driven vehicle lies upset and still; rights it once that is long enough.
    void right_when_upset();

    bool warned_skin_ = false;
    float upset_for_ = 0;  // s of game time the driven vehicle has lain upset and still
    void reset_selected_car();
};
