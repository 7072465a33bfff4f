/*
 * Drives one selected vehicle out of a list, turning held button flags and input axes into its
 * steering, throttle, brake, handbrake and gear once a frame. At start every listed car is parked
 * and one is selected; selecting also re-aims the camera, telemetry and settings references that
 * the later code works on. Each update sends the driving input first, then handles the shortcut
 * keys, then checks whether the car lies overturned. The pedal values and the brake-release flag
 * carry over from frame to frame, and the button handlers only set flags that the next update
 * reads.
 */
#include "game/vehicle/car_main.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/probes.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/render/light.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_image.h"

using engine::Key;

ENGINE_REGISTER(CarMain);

void CarMain::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Cars", Cars);
    f.field("startupCar", startupCar);
    f.field("MainCamera", MainCamera);
    f.field("MainLight", MainLight);
    f.field("reverseRequiresStop", reverseRequiresStop);
    f.field("Payload", Payload);
    f.field("slowTime", slowTime);
    f.field("guiEnabled", guiEnabled);
    f.field("guiSkin", guiSkin);
    f.field("autoRightSeconds", autoRightSeconds);
    f.field("autoRightUpY", autoRightUpY);
    f.field("autoRightSpeed", autoRightSpeed);
    f.field("autoRightSpin", autoRightSpin);
    f.field("backLight", backLight);
    f.field("horn", horn);
    f.field("siren", siren);
    f.field("sirenImage", sirenImage);
    f.field("m_currentCar", m_currentCar);
    f.field("m_Car", m_Car);
    f.field("m_CarTelemetry", m_CarTelemetry);
    f.field("m_CarSettings", m_CarSettings);
    f.field("m_CarCameras", m_CarCameras);
    f.field("m_SecondaryCar", m_SecondaryCar);
    f.field("m_bBrakeRelease", m_bBrakeRelease);
    f.field("steerValue", steerValue);
    f.field("forwardValue", forwardValue);
    f.field("reverseValue", reverseValue);
    f.field("handbrakeValue", handbrakeValue);
    f.field("isAcceleratorPressed", isAcceleratorPressed);
    f.field("isReversePressed", isReversePressed);
    f.field("isHandBrakePressed", isHandBrakePressed);
    f.field("isSteerLeftPressed", isSteerLeftPressed);
    f.field("isSteerRightPressed", isSteerRightPressed);
    f.field("isStopReached", isStopReached);
    f.method("AcceleratorDown", &CarMain::AcceleratorDown);
    f.method("AcceleratorUp", &CarMain::AcceleratorUp);
    f.method("ReverseDown", &CarMain::ReverseDown);
    f.method("ReverseUp", &CarMain::ReverseUp);
    f.method("HandBrakeDown", &CarMain::HandBrakeDown);
    f.method("HandBrakeUp", &CarMain::HandBrakeUp);
    f.method("SteerLeftDown", &CarMain::SteerLeftDown);
    f.method("SteerLeftUp", &CarMain::SteerLeftUp);
    f.method("SteerRightDown", &CarMain::SteerRightDown);
    f.method("SteerRightUp", &CarMain::SteerRightUp);
    f.method("PlayHornSound", &CarMain::PlayHornSound);
    f.method("PlaySirenSound", &CarMain::PlaySirenSound);
    f.method("SwitchCamera", &CarMain::SwitchCamera);
    f.method("change_car", &CarMain::change_car);
    f.method("SwitchCar", &CarMain::SwitchCar);
    f.method("ReachedStop", &CarMain::ReachedStop);
    f.method("EnableControls", &CarMain::EnableControls);
}

// Telemetry is looked up first because SelectCar points it at the chosen car.
void CarMain::start() {
    m_CarTelemetry = game_object().get_component<engine::CarTelemetry>();
    // With three cars a startupCar of 5 becomes 2 and -1 becomes 0. An empty list has to bypass
    // the clamp, whose upper bound would fall below its lower one; the index -1 then makes
    // getSelectedCar return null.
    const int count = static_cast<int>(Cars.size());
    // Content outside the list drives the nearest car rather than none.
    m_currentCar = count == 0 ? -1 : std::clamp(startupCar, 0, count - 1);
    if (count == 0)
        engine::Log::error("CarMain on '" + game_object().path() + "': Cars lists no car, so there is nothing to drive");
    else if (m_currentCar != startupCar)
        engine::Log::warning("CarMain on '" + game_object().path() + "': startupCar " + std::to_string(startupCar) +
                             " is not an index into Cars; driving car " + std::to_string(m_currentCar));
    // Parking comes before selecting: SelectCar undoes the camera and ABS part of DisableCar for
    // the one car it picks, and the others stay braked.
    for (auto& car : Cars)
        if (car) DisableCar(*car);
    if (Car* car = getSelectedCar()) SelectCar(*car);
}

// Returns null for an index outside the list, -1 included, and for an empty slot, so callers test
// the result.
CarMain::Car* CarMain::getSelectedCar() const {
    if (m_currentCar < 0 || m_currentCar >= static_cast<int>(Cars.size())) return nullptr;
    return Cars[static_cast<size_t>(m_currentCar)].get();
}

// Parks a car with no throttle and full brake. The values last because SendInput writes only to
// the selected car. read_device_input stays false even after selection, since the inputs then come
// from SendInput.
void CarMain::DisableCar(Car& car) {
    if (auto* cams = car.game_object().get_component<engine::CarCameras>()) cams->fixed_cameras = false;
    car.throttle = 0;
    car.brake = 1;
    if (auto* settings = car.game_object().get_component<engine::CarSettings>()) settings->abs_bypass = true;
    car.read_device_input = false;
}

// Makes a car the driven one. The previous car's references are read before they are replaced,
// because the camera's secondary target is its look-at point, or the car itself if it has none. On
// a first selection with no previous car the secondary target is left alone.
void CarMain::SelectCar(Car& car) {
    if (m_Car && MainCamera) {
        if (m_CarCameras) MainCamera->secondary_target = m_CarCameras->look_at_point ? m_CarCameras->look_at_point.get()
                                                                                    : &m_Car->game_object();
        m_SecondaryCar = m_Car.get();
    }
    m_Car = &car;
    // The time counted belongs to the previous car; the new one gets the full wait before it is
    // righted.
    upset_for_ = 0;
    m_CarSettings = car.game_object().get_component<engine::CarSettings>();
    m_CarCameras = car.game_object().get_component<engine::CarCameras>();
    if (MainCamera) MainCamera->primary_target = &car.game_object();
    if (m_CarCameras) m_CarCameras->fixed_cameras = true;
    if (m_CarSettings) m_CarSettings->abs_bypass = false;
    if (m_CarTelemetry) m_CarTelemetry->target = &car;
}

// Zero counts as forward, like any direction that is not negative. The index wraps: with three
// cars, 2 steps forward to 0 and 0 steps back to 2. Fewer than two cars returns before DisableCar,
// so a lone car is not parked by its own switch.
void CarMain::SwitchCar(int direction) {
    const int count = static_cast<int>(Cars.size());
    if (count < 2) return;
    if (Car* current = getSelectedCar()) DisableCar(*current);
    m_currentCar += direction < 0 ? -1 : 1;
    if (m_currentCar < 0) m_currentCar = count - 1;
    if (m_currentCar >= count) m_currentCar = 0;
    if (Car* next = getSelectedCar()) SelectCar(*next);
}

void CarMain::change_car() {
    engine::Log::debug("CarMain: change_car");
    SwitchCar(1);
}

// The light follows the button and not the gear, so reversing on the vertical axis does not pass
// through here.
void CarMain::ReverseDown(engine::GameObject*) {
    isReversePressed = true;
    backLight->set_active(true);
}

void CarMain::ReverseUp(engine::GameObject*) {
    isReversePressed = false;
    backLight->set_active(false);
}

void CarMain::PlayHornSound() { world().send_message(*horn, "Play"); }

namespace {
// The first sound player among the components decides; an object without one counts as silent.
bool source_playing(engine::GameObject& o) {
    for (auto& c : o.components())
        if (auto* p = dynamic_cast<engine::SoundPlayer*>(c.get())) return p->sound_playing();
    return false;
}

void set_button_sprite(engine::GameObject* button, const char* sprite) {
    if (!button) return;
    if (auto* image = button->get_component<engine::UiImage>()) image->texture = sprite;
}
}  // namespace

// The sound itself is the toggle's state, with no separate flag to keep in step: a siren that has
// fallen silent starts again on the next press. The button's sprite names what the next press will
// do, so it reads "siren-off" while the siren sounds.
void CarMain::PlaySirenSound(engine::GameObject* button) {
    if (source_playing(*siren)) {
        sirenImage->set_active(false);
        set_button_sprite(button, "siren-on");
        world().send_message(*siren, "Stop");
    } else {
        sirenImage->set_active(true);
        set_button_sprite(button, "siren-off");
        world().send_message(*siren, "Play");
    }
}

void CarMain::SwitchCamera() { MainCamera->next_view(); }

// Once a stop is reached this returns before writing anything: the car's inputs and the pedal
// values stay as they were, and the brake-release flag becomes false, until EnableControls clears
// the stop.
bool CarMain::SendInput(Car& car, bool reverse_requires_stop, bool brake_release) {
    if (isStopReached) return false;
    engine::Input& input = world().input();
    const DriveButtons held{isAcceleratorPressed, isReversePressed, isHandBrakePressed, isSteerLeftPressed,
                            isSteerRightPressed};
    using Axis = engine::Input::Axis;
    const DriveAxes axes{input.get_axis(Axis::vertical), input.get_axis(Axis::horizontal), input.get_axis(Axis::jump)};
    const engine::Vec3 velocity = car.velocity();
    const engine::Quat turn = car.transform().rotation();  // forward() and right() from one reading
    // Splits the velocity into forward and sideways speed by projecting it on the car's own axes.
    // An unrotated car moving at (3, 0, 4) has forward speed 4 and sideways speed 3.
    const DriveMotion motion{glm::dot(velocity, turn * engine::Vec3(0, 0, 1)), glm::dot(velocity, turn * engine::Vec3(1, 0, 0)),
                             glm::length(car.angular_velocity())};
    // The pedals persist between frames: they are copied in, advanced by drive_step and copied
    // back below. Dropping the copy back would restart them from the same values each frame.
    DrivePedals pedals{steerValue, forwardValue, reverseValue, handbrakeValue};
    const DriveCommand cmd = drive_step(pedals, held, axes, motion, car.gear, reverse_requires_stop, brake_release);
    steerValue = pedals.steerValue;
    forwardValue = pedals.forwardValue;
    reverseValue = pedals.reverseValue;
    handbrakeValue = pedals.handbrakeValue;
    car.gear = cmd.gear;
    car.steering = cmd.steering;
    car.throttle = cmd.throttle;
    car.brake = cmd.brake;
    car.handbrake = cmd.handbrake;
    return cmd.brake_release;
}

// With external_input set the car's inputs are left to another source, while keys and righting
// still work. The key that toggles it is handled after the input is sent, so it takes effect on
// the next frame. Righting runs last and so judges the car that a switch has just selected.
void CarMain::update() {
    if (m_Car && !(m_CarSettings && m_CarSettings->external_input))
        m_bBrakeRelease = SendInput(*m_Car, reverseRequiresStop, m_bBrakeRelease);
    handle_keys();
    right_when_upset();
}

// Still, so not mid-air after a bump; upset, so not merely leaning on a slope.
// A paused clock adds nothing.
void CarMain::right_when_upset() {
    Car* car = m_Car.get();
    if (!car || !car->body() || !(autoRightSeconds > 0)) {
        upset_for_ = 0;
        return;
    }
    // The up vector's height is the cosine of the tilt: 1 upright, 0 on the side, -1 on the roof.
    // The default 0.35 corresponds to about 70 degrees.
    const bool upset = car->transform().up().y < autoRightUpY;
    const bool still = glm::length(car->velocity()) < autoRightSpeed &&
                       glm::length(car->angular_velocity()) < autoRightSpin;
    // One frame of moving or of standing upright enough sets the count back to zero, so the wait
    // must be unbroken.
    upset_for_ = upset && still ? upset_for_ + world().time().delta_time : 0.0f;
    if (upset_for_ < autoRightSeconds) return;
    upset_for_ = 0;
    engine::Log::info("CarMain: '" + car->game_object().name() + "' lay upset for " +
                      std::to_string(autoRightSeconds) + " s; back on its wheels");
    reset_selected_car();
}

// Paused and finished levels leave the clock at a tiny scale; the splash waits
// in game time, so starting over must give the clock back first.
void CarMain::start_over() {
    world().set_time_scale(1);
    world().scenes().load(0);
}

// Stops the car, levels it and lifts it 1.6 up, keeping its heading. It does not check that the
// car is overturned, so each press of the key lifts it again.
void CarMain::reset_selected_car() {
    Car* car = m_Car.get();
    if (!car) return;
    if (engine::RigidBody* body = car->body()) {
        body->set_velocity(engine::Vec3(0));
        body->set_angular_velocity(engine::Vec3(0));
    }
    engine::Transform& t = car->transform();
    // The angles are read once and y is never changed: (10, 90, 170) ends as (0, 90, 0).
    engine::Vec3 e = t.local_euler_angles();
    e.x = 0;
    t.set_local_euler_angles(e);
    e.z = 0;
    t.set_local_euler_angles(e);
    t.set_position(t.position() + engine::Vec3(0, 1.6f, 0));
    // The body gets the same pose as the transform, so that physics carries on from the righted
    // position and not the old one.
    if (engine::RigidBody* body = car->body()) {
        body->set_position(t.position());
        body->set_rotation(t.rotation());
    }
}

void CarMain::handle_keys() {
    engine::Input& in = world().input();
    if (!in.any_key_down()) return;  // every key here acts as it goes down
    const bool shift = in.get_key(Key::left_shift) || in.get_key(Key::right_shift);
    auto down = [&](Key k) { return in.get_key_down(k); };
    // A phone's back key leaves the game; on a desktop Escape only pauses (the level pauses it).
    if (down(Key::escape) && world().device().platform() != engine::Platform::other) world().device().quit();
    // Any clock slower than 1 goes back to 1, whatever slowed it; only a clock at 1 or faster
    // drops to slowTime.
    if (down(Key::t)) world().set_time_scale(world().time().time_scale >= 1 ? slowTime : 1);
    if (down(Key::e) && Payload) Payload->add_force(engine::Vec3(0, 6, 0), engine::ForceMode::velocity_change);
    if (down(Key::r) && !shift) start_over();
    if (down(Key::page_up)) SwitchCar(-1);
    if (down(Key::page_down)) SwitchCar(1);
    if (down(Key::enter)) reset_selected_car();
    if (down(Key::r) && shift && m_Car)
        if (auto* damage = m_Car->game_object().get_component<engine::CarDamage>()) damage->restore();
    // Tested after the page keys, so a toggle pressed in the same frame as a switch lands on the
    // newly selected car.
    if (m_CarSettings) {
        if (down(Key::digit_1)) m_CarSettings->abs = !m_CarSettings->abs;
        if (down(Key::digit_2)) m_CarSettings->traction_control = !m_CarSettings->traction_control;
        if (down(Key::digit_3)) m_CarSettings->stability_control = !m_CarSettings->stability_control;
        if (down(Key::digit_4)) m_CarSettings->traction_axle += 1;
        if (down(Key::digit_5)) m_CarSettings->stabilizer += 1;
        if (down(Key::i)) m_CarSettings->external_input = !m_CarSettings->external_input;
    }
    if (MainCamera) {
        if (down(Key::c)) MainCamera->next_view();
        // F1 to F6 choose views 0 to 5, so F3 gives view 2. This relies on those keys having
        // consecutive values in Key.
        for (int v = 0; v < 6; ++v)
            if (down(static_cast<Key>(static_cast<int>(Key::f1) + v))) MainCamera->set_view(v);
        if (down(Key::m)) MainCamera->toggle_map();
        if (down(Key::n)) MainCamera->mirrors = !MainCamera->mirrors;
    }
    if (down(Key::v) && m_CarCameras) m_CarCameras->next_view();
    if (down(Key::b) && m_CarTelemetry) {
        if (shift) m_CarTelemetry->toggle_curve_display();
        else m_CarTelemetry->toggle_display();
    }
    // The image effects copy the new shadow state instead of flipping their own, so the two agree
    // after each press.
    if (down(Key::f12) && MainLight) {
        if (auto* light = MainLight->get_component<engine::Light>()) {
            light->shadows = !light->shadows;
            if (MainCamera) MainCamera->image_effects = light->shadows;
        }
    }
}

// On a 1920 by 1080 screen, (0.5, 0.1, 0.25, 0.2) gives x 960, y 108, width 480 and height 216.
engine::Rect CarMain::ScrRect(float x, float y, float width, float height) const {
    const float w = static_cast<float>(world().screen().width);
    const float h = static_cast<float>(world().screen().height);
    return {x * w, y * h, width * w, height * h};
}

void CarMain::GUIBoxedText(engine::Gui& gui, const engine::Rect& rect, std::string_view text,
                           engine::GuiStyle& style, engine::Color color) {
    gui.box(rect);
    // The style belongs to the caller, so a colour left in it would tint whatever is drawn with it
    // next.
    const engine::Color own = style.text_color;
    style.text_color = color;
    gui.label(rect, text, style);
    style.text_color = own;
}

// The skin is looked up before the unseen check, so a wrong name is reported even when nothing is
// being drawn. The flag limits that warning to one, as this runs again for every GUI pass.
void CarMain::on_gui(engine::Gui& gui) {
    if (!guiEnabled) return;
    const engine::GuiSkin* skin = engine::GuiSkin::named(guiSkin);
    if (!skin && !warned_skin_) {
        warned_skin_ = true;
        engine::Log::warning("CarMain on '" + game_object().path() + "': no GUI skin named '" + guiSkin +
                             "', the default one draws");
    }
    if (world().unseen(*this, engine::World::FrameHook::on_gui)) return;  // the skin only dresses the picture
    gui.set_skin(skin);
}
