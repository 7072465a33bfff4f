#pragma once
// The novice driver: drives a level as a first-time keyboard player can, to
// prove a person can win it. It holds only the Vertical and Horizontal axes at
// -1, 0 or 1, and each decision reacts to what it saw a reaction time ago. It
// sees only what the screen shows: the guide arrow while it is shown, its own
// speed, the obstacles ahead (short rays at eye height, as a player sees banks,
// fences and walls), a "STOP" or "SLOW" line on the screen, and the HUD buttons it taps
// (OK, NEXT). It never reads the route, a zone or a goal's position.
//
// Its whole policy is `decide()`: follow the arrow, keep off what stands in the
// way, slow down when the way ahead closes, and when stuck (pressing on but not
// moving) back up with the wheel turned and try again.
//
// While an animal is walked (a joystick is shown) it pushes the knob all the
// way toward the arrow over the animal, as it saw it a reaction time ago, and
// pulls it back for a moment when the animal stands stuck.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "game/vehicle/player_controls.h"
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace engine {
class CarController;
class PhysicsWorld;
}
class CarMain;

class NoviceDriver : public engine::Behaviour {
    ENGINE_COMPONENT(NoviceDriver)
public:
    float reaction_seconds = 0.25f;  // s, 0..1: from seeing to pressing
    float look_ahead = 20;           // m, how far ahead obstacles are seen
    float eye_height = 1.2f;         // m above the vehicle's origin
    float cruise_kmh = 30;           // km/h on an open road
    float careful_kmh = 14;          // km/h when the way ahead closes or in a sharp turn
    float crawl_kmh = 7;             // km/h when the screen says to slow down
    float stuck_kmh = 1;             // km/h; slower than this with Up held counts as stuck
    float stuck_seconds = 2;         // s of being stuck before backing up
    float back_up_seconds = 2;       // s of reversing with the wheel turned
    std::vector<std::string> tap_labels{"OK", "NEXT"};  // buttons a player taps when shown
    bool watch_arrow = true;         // false drives as if the guide arrow were turned off
    float walk_stuck_speed = 0.1f;   // m/s; slower than this while pushing counts as stuck
    float walk_stuck_seconds = 2;    // s of being stuck before pulling the knob back
    float walk_back_seconds = 0.8f;  // s of backing off at most
    float walk_back_distance = 1.5f; // m backed off at most

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

    // What the player sees at one moment.
    static constexpr int kRays = 13;  // -60..60 degrees, 10 apart
    struct Sight {
        float time = 0;            // s, game time when seen
        bool arrow_shown = false;
        float arrow_turn = 0;      // degrees from the vehicle's heading to the arrow's, + right
        float speed_kmh = 0;       // along the vehicle's heading, negative backwards
        float speeding_up = 0;     // km/h per second, as the speed was seen to change
        bool stop_hint = false;    // a line on the screen starts "STOP"
        bool slow_hint = false;    // ... or "SLOW"
        std::array<float, kRays> clear{};  // metres free along each ray, up to look_ahead
    };
    // Keys, as a keyboard player holds them: -1, 0 or 1 each.
    struct Keys {
        int vertical = 0;
        int horizontal = 0;
    };
    static float ray_angle(int i) { return -60.0f + 10.0f * static_cast<float>(i); }

private:
    Sight look(engine::CarController& car);
    const Sight& seen_a_reaction_ago(float now) const;
    Keys decide(const Sight& s, float dt);
    void walk(float now, float dt);
    PlayerControls::Wish decide_walk(const Sight& s, float dt);
    void remember(const Sight& s);
    float pick_direction(const Sight& s) const;
    void press(Keys k);
    void report(const engine::CarController& car, const Sight& seen, Keys keys, float now);
    bool tap_shown_buttons();
    engine::GameObject* shown_arrow(engine::GameObject& car) const;
    void read_hints(Sight& s) const;

    engine::Ref<CarMain> car_main_;
    std::unique_ptr<PlayerControls> controls_;
    bool was_walking_ = false;
    engine::Vec3 backed_from_{0, 0, 0};  // where the animal stood stuck
    engine::PhysicsWorld* physics_ = nullptr;
    const engine::GameObject* driving_ = nullptr;  // the vehicle driven last frame
    // The last second or so of sights, oldest overwritten first.
    std::array<Sight, 256> sights_{};
    int newest_ = -1;
    int count_ = 0;
    float stuck_for_ = 0;
    float backing_for_ = 0;   // > 0 while backing up
    int back_up_steer_ = 1;
    float tap_cooldown_ = 0;  // s until the next tap: a player taps, then looks
    int last_vertical_ = 0;
    float report_time_ = -1e9f;  // s, when the debug log last heard from it
    float glance_time_ = -1e9f;  // s, when the HUD was last looked over
};
