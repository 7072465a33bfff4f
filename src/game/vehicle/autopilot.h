#pragma once
// The autopilot: presses OK on the objective, then drives the selected vehicle
// along the child points of a route object by holding the same on-screen
// driving buttons a player holds. Backs up and tries again when stuck.
// When driving passes to another vehicle (a hand-over), it goes on with that
// one from the nearest point still ahead. At a point named "Stop ..." it
// brakes to rest and waits while CarMain holds the vehicle, then goes on.
//
// While an animal is walked (a joystick is shown) it walks it along its own
// route ("Animal Route", or "Animal Route 2" for the second animal: whichever
// starts where the animal stands) by dragging the knob, slows for the ramp,
// and backs off and tries again when stuck.
#include <memory>
#include <string>
#include <vector>

#include "game/vehicle/player_controls.h"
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
    // Walking an animal.
    std::vector<std::string> walk_routes{"Animal Route", "Animal Route 2"};
    float walk_arrive_radius = 0.8f;   // metres
    float walk_full_turn = 30;         // degrees off the point that push the knob fully sideways
    float walk_ramp_push = 0.35f;      // 0..1 of the knob's travel on the last points (the ramp): the slow pace
    int walk_ramp_points = 3;          // the route's last points that climb the ramp
    float walk_stuck_seconds = 1.5f;   // slower than walk_stuck_speed this long while pushing
    float walk_stuck_speed = 0.1f;     // m/s
    float walk_back_seconds = 1;       // s of backing off at most
    float walk_back_distance = 1.5f;   // m backed off at most
    int walk_point = 0;

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

private:
    enum class Button { accelerator, reverse, left, right, handbrake };
    // Wants a button held or let go this frame.
    void hold(Button b, bool on);
    void release_all();
    void drive();
    void walk();
    void start_walk(const engine::GameObject& animal);
    void report_walk(engine::Vec3 at, float err);
    bool press_objective_ok();
    void steer_towards(engine::Vec3 target, bool backwards);
    void steer_by(float heading_error, bool backwards);  // degrees to the target about world up
    void follow_hand_over(const engine::GameObject& car);
    // At a "Stop" point: waits there while held, and goes on once let go;
    // true while it has the pedals.
    bool approach_stop(float speed, float distance);
    // Brakes in time for a "Stop" point a few points ahead.
    bool brake_for_stop_ahead(engine::Vec3 target, float speed);

    engine::Ref<CarMain> car_main_;
    engine::Ref<GamePlay_Script> level_;
    std::unique_ptr<PlayerControls> controls_;
    PlayerControls::Wish wish_;
    engine::Ref<engine::GameObject> walk_route_;
    const engine::GameObject* walking_ = nullptr;  // the animal walked last frame
    float walk_slow_for_ = 0;
    float walk_back_for_ = 0;
    engine::Vec3 walk_stuck_at_{0, 0, 0};
    int walk_back_turn_ = 1;  // the knob's side while backing off, -1 or 1
    int walk_backs_ = 0;      // times backed off on this walk
    float walk_report_time_ = -1e9f;  // s, when the debug log last heard of the walk
    float slow_for_ = 0;
    float reversing_for_ = 0;
    float ok_delay_ = 0.3f;  // seconds the objective shows before OK is pressed
    const engine::GameObject* driving_ = nullptr;  // the vehicle driven last frame
    bool held_at_stop_ = false;                    // CarMain has held the vehicle at this stop
};
