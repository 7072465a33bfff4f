#pragma once
// The autopilot: presses OK on the objective, then drives the selected vehicle
// along the child points of a route object by holding the same on-screen
// driving buttons a player holds. Backs up and tries again when stuck.
// When driving passes to another vehicle (a hand-over), it goes on with that
// one from the nearest point still ahead. At a point named "Stop ..." it
// brakes to rest and waits while CarMain holds the vehicle, then goes on.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class CarMain;
class GamePlay_Script;

class Autopilot : public engine::Behaviour {
    ENGINE_COMPONENT(Autopilot)
public:
    engine::Ref<engine::GameObject> route;        // its children are the points, in order
    std::string route_name = "Autopilot Route";   // looked up when `route` is unset
    bool loop = true;                             // start over after the last point
    float arrive_radius = 5;                      // metres
    float steer_dead_zone = 3;                    // degrees either side of straight ahead
    float cruise_speed = 7;                       // m/s; the pedal lifts above it
    float corner_speed = 4.5f;                    // m/s, in sharp turns
    float corner_angle = 25;                      // degrees of turn that make a turn sharp
    float corner_look_ahead = 14;                 // metres to the point where the next turn is read
    float stuck_seconds = 2.5f;                   // slower than 0.3 m/s this long while driving
    float reverse_seconds = 1.5f;                 // how long to back up when stuck
    int next_point = 0;

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

private:
    enum class Button { accelerator, reverse, left, right, handbrake };
    // Presses or lets go of a button; most frames it is already as wanted.
    void hold(Button b, bool on) {
        if (held_[static_cast<int>(b)] != on) press(b, on);
    }
    void press(Button b, bool on);
    void release_all();
    bool press_objective_ok();
    void steer_towards(engine::Vec3 target, bool backwards);
    void steer_by(float heading_error, bool backwards);  // degrees to the target about world up
    engine::GameObject* button_object(Button b) const;
    void follow_hand_over(const engine::GameObject& car);
    // At a "Stop" point: waits there while held, and goes on once let go;
    // true while it has the pedals.
    bool approach_stop(float speed, float distance);
    // Brakes in time for a "Stop" point a few points ahead.
    bool brake_for_stop_ahead(engine::Vec3 target, float speed);

    engine::Ref<CarMain> car_main_;
    engine::Ref<GamePlay_Script> level_;
    bool held_[5] = {};
    float slow_for_ = 0;
    float reversing_for_ = 0;
    float ok_delay_ = 0.3f;  // seconds the objective shows before OK is pressed
    const engine::GameObject* driving_ = nullptr;  // the vehicle driven last frame
    bool held_at_stop_ = false;                    // CarMain has held the vehicle at this stop
};
