#pragma once
// What the drivers steer through: whatever the player controls at the moment,
// by the controls a player has for it. A walking animal goes by the shown
// thumb joystick: a finger pressed on the knob, dragged from its rest toward
// the wish and lifted to stop. A vehicle goes through CarMain: by its
// on-screen driving buttons, or by the keyboard's axes. The drivers only say
// what they want; the scene's kind of controls stays in here.
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace engine {
class World;
}
class CarMain;
class JoystickRider;

class PlayerControls {
public:
    enum class Controlled { nothing, vehicle, animal };
    enum class Hands { buttons, keys };     // how a vehicle is driven
    enum class Pointer { touch, mouse };    // what holds the knob

    // What the driver wants this frame.
    struct Wish {
        float forward = 0;   // -1..1: back .. forward (a vehicle: reverse .. accelerate)
        float turn = 0;      // -1..1: left .. right
        bool brake = false;  // a vehicle's handbrake
    };

    static constexpr int kFinger = 9;         // touch id of the driver's thumb
    static constexpr float kDragStep = 0.01f;  // screen fractions a thumb moves per frame

    PlayerControls(engine::World& world, Hands hands, Pointer pointer = Pointer::touch);

    // Looks over the screen for what is controlled now; once a frame, first.
    Controlled look();
    Controlled controlled() const { return controlled_; }
    // The vehicle or the walking animal, nullptr when nothing.
    engine::GameObject* body() const;
    engine::Vec3 position() const;
    engine::Vec3 forward() const;
    // m/s over the ground, as the animal was seen to move (vehicles: their own reading).
    float walking_speed() const { return walking_speed_; }
    CarMain* car_main() const;
    // The shown joystick, while an animal is walked.
    JoystickRider* joystick() const { return controlled_ == Controlled::animal ? rider_ : nullptr; }

    void steer(const Wish& wish);
    // Lets go of everything held.
    void let_go();

    // Where the thumb should be for a wish, in screen fractions: the rest plus
    // the wish times the knob's travel, kept inside the left quarter.
    static engine::Vec2 knob_target(engine::Vec2 rest, float travel, const Wish& wish);
    bool finger_down() const { return finger_down_; }

private:
    JoystickRider* shown_rider();
    bool driving_buttons_shown() const;
    void measure_walk(float dt);
    void find_riders();
    void walk(const Wish& wish);
    void lift();
    void drive(const Wish& wish);
    void release_vehicle();
    void press_button(int b, bool on);
    void finger_at(engine::Vec2 pixels, bool down);
    engine::Vec2 screen_size() const;

    engine::World& world_;
    Hands hands_;
    Pointer pointer_;
    engine::Ref<CarMain> car_main_;
    Controlled controlled_ = Controlled::nothing;

    // The scene's joysticks, found again now and then as objects come and go.
    std::vector<engine::Ref<engine::GameObject>> knobs_;
    bool scanned_ = false;
    uint64_t scanned_version_ = 0;
    double scanned_at_ = -1e9;
    JoystickRider* rider_ = nullptr;  // the one shown, this frame

    // The thumb on the knob.
    bool finger_down_ = false;
    engine::Vec2 finger_{0, 0};  // pixels
    engine::Ref<engine::GameObject> held_knob_;  // the knob the thumb is on

    // The walked animal, as last seen.
    const engine::GameObject* seen_body_ = nullptr;
    engine::Vec3 seen_at_{0, 0, 0};
    float walking_speed_ = 0;

    // A vehicle's held buttons (accelerator, reverse, left, right, handbrake), or keys.
    bool held_[5] = {};
    bool keys_braking_ = false;
};
