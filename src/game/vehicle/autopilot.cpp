#include "game/vehicle/autopilot.h"

#include <algorithm>
#include <cmath>

#include "game/state/gameplay_script.h"
#include "game/state/scene_helpers.h"
#include "game/vehicle/car_main.h"
#include "game/vehicle/player_controls.h"
#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/probes.h"
#include "platform/core/world.h"

ENGINE_REGISTER(Autopilot);

namespace {
constexpr float kStopDeceleration = 3;  // m/s², what braking for a stop counts on

engine::PointerHandler* pointer_target(engine::GameObject* o) {
    if (!o) return nullptr;
    for (auto& c : o->components())
        if (auto* p = dynamic_cast<engine::PointerHandler*>(c.get())) return p;
    return nullptr;
}

// Heading about world up in the ground plane, radians.
float heading_of(engine::Vec3 v) { return std::atan2(v.x, v.z); }

// Signed angle in degrees from heading `a` to heading `b`.
float turn_between(float a, float b) {
    float d = glm::degrees(b - a);
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

// Signed angle in degrees from `from` to `to` about world up, in the ground plane.
float heading_error(engine::Vec3 from, engine::Vec3 to) { return turn_between(heading_of(from), heading_of(to)); }
}  // namespace

void Autopilot::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("route", route);
    f.field("route_name", route_name);
    f.field("loop", loop);
    f.field("arrive_radius", arrive_radius);
    f.field("steer_dead_zone", steer_dead_zone);
    f.field("cruise_speed", cruise_speed);
    f.field("corner_speed", corner_speed);
    f.field("corner_angle", corner_angle);
    f.field("corner_look_ahead", corner_look_ahead);
    f.field("stuck_seconds", stuck_seconds);
    f.field("reverse_seconds", reverse_seconds);
    f.field("next_point", next_point);
    f.field("walk_routes", walk_routes);
    f.field("walk_arrive_radius", walk_arrive_radius);
    f.field("walk_full_turn", walk_full_turn);
    f.field("walk_ramp_push", walk_ramp_push);
    f.field("walk_ramp_points", walk_ramp_points);
    f.field("walk_stuck_seconds", walk_stuck_seconds);
    f.field("walk_stuck_speed", walk_stuck_speed);
    f.field("walk_back_seconds", walk_back_seconds);
    f.field("walk_back_distance", walk_back_distance);
    f.field("walk_point", walk_point);
}

void Autopilot::start() {
    if (!route) route = world().find_any(route_name);
    controls_ = std::make_unique<PlayerControls>(world(), PlayerControls::Hands::buttons);
    car_main_ = controls_->car_main();
    if (engine::GameObject* o = world().find("Gameplay Script")) level_ = o->get_component<GamePlay_Script>();
    if (!route || route->child_count() == 0)
        engine::Log::warning("Autopilot: no route '" + route_name + "' with points in this scene");
    if (!car_main_) engine::Log::warning("Autopilot: no CarMain in this scene");
}

void Autopilot::hold(Button b, bool on) {
    // The pedals share one wish: reverse wanted backs, the accelerator forward.
    switch (b) {
        case Button::accelerator:
            if (on) wish_.forward = 1;
            else if (wish_.forward > 0) wish_.forward = 0;
            break;
        case Button::reverse:
            if (on) wish_.forward = -1;
            else if (wish_.forward < 0) wish_.forward = 0;
            break;
        case Button::left:
            if (on) wish_.turn = -1;
            else if (wish_.turn < 0) wish_.turn = 0;
            break;
        case Button::right:
            if (on) wish_.turn = 1;
            else if (wish_.turn > 0) wish_.turn = 0;
            break;
        case Button::handbrake: wish_.brake = on; break;
    }
}

void Autopilot::release_all() { wish_ = {}; }

bool Autopilot::press_objective_ok() {
    if (!level_ || !level_->objective_dailoug || !level_->objective_dailoug->active_in_hierarchy()) return false;
    ok_delay_ -= world().time().delta_time;
    if (ok_delay_ > 0) return true;
    // The panel's button, as a player taps it; else the controller's handler.
    engine::GameObject* ok = scene_helpers::find_in_tree(*level_->objective_dailoug, [](engine::GameObject& o) {
        return o.active_in_hierarchy() && pointer_target(&o) != nullptr;
    });
    if (engine::PointerHandler* p = ok ? pointer_target(ok) : nullptr) {
        p->pointer_down();
        p->pointer_up();
        p->pointer_click();
        return true;
    }
    level_->Ok_dailoug_pressed();
    return true;
}

void Autopilot::steer_towards(engine::Vec3 target, bool backwards) {
    CarMain::Car* car = car_main_->getSelectedCar();
    const engine::Vec3 to = target - car->transform().position();
    steer_by(heading_error(car->forward(), to), backwards);
}

void Autopilot::steer_by(float err, bool backwards) {
    if (backwards) err = -err;  // steering works the other way round in reverse
    hold(Button::right, err > steer_dead_zone);
    hold(Button::left, err < -steer_dead_zone);
}

void Autopilot::update() {
    if (press_objective_ok()) return;
    switch (controls_->look()) {
        case PlayerControls::Controlled::animal: walk(); break;
        case PlayerControls::Controlled::vehicle: drive(); break;
        case PlayerControls::Controlled::nothing: release_all(); break;
    }
    controls_->steer(wish_);
}

void Autopilot::drive() {
    CarMain* main = car_main_.get();
    CarMain::Car* car = main ? main->getSelectedCar() : nullptr;
    if (!car || !route || route->child_count() == 0 || (level_ && level_->level_complete_or_fail_event)) {
        release_all();
        return;
    }
    const float dt = world().time().delta_time;
    follow_hand_over(car->game_object());
    if (next_point >= static_cast<int>(route->child_count())) next_point = loop ? 0 : next_point;
    if (next_point >= static_cast<int>(route->child_count())) {
        release_all();
        hold(Button::handbrake, true);
        return;
    }
    const engine::GameObject& point = route->child(static_cast<size_t>(next_point));
    const engine::Vec3 target = point.transform().position();
    engine::Vec3 gap = target - car->transform().position();
    gap.y = 0;
    // A point passed close by counts as reached: circling back for it in a
    // tight bend takes the vehicle off the road.
    const engine::Vec3 forward = car->forward();
    const bool passed = glm::length(gap) < 3 * arrive_radius && glm::dot(forward, gap) < 0;
    const float speed = car->speed();
    const bool stop = point.name().rfind("Stop", 0) == 0;
    if (stop && approach_stop(speed, glm::length(gap))) return;
    if (!stop && (glm::length(gap) < arrive_radius || passed)) ++next_point;
    if (brake_for_stop_ahead(target, speed)) return;

    if (reversing_for_ > 0) {
        reversing_for_ -= dt;
        hold(Button::accelerator, false);
        hold(Button::reverse, true);
        steer_towards(target, true);
        return;
    }
    // Slow down for sharp turns: at the point ahead, or at the one after it
    // when that comes up soon. Heavy vehicles run wide otherwise.
    const float towards = heading_of(gap);
    const float heading = turn_between(heading_of(forward), towards);  // as steering wants it
    float turn = std::abs(heading);
    if (next_point + 1 < static_cast<int>(route->child_count()) && glm::length(gap) < corner_look_ahead) {
        engine::Vec3 after = route->child(static_cast<size_t>(next_point + 1)).transform().position() - target;
        after.y = 0;
        turn = std::max(turn, std::abs(turn_between(towards, heading_of(after))));
    }
    // Turning round (a route that doubles back) keeps the old pace.
    const float limit = turn > corner_angle && turn < 120 ? corner_speed : cruise_speed;
    hold(Button::reverse, speed > limit + 1.5f);  // rolling forward, reverse brakes
    hold(Button::accelerator, speed < limit);
    steer_by(heading, false);
    slow_for_ = std::abs(speed) < 0.3f ? slow_for_ + dt : 0;
    if (slow_for_ > stuck_seconds) {
        slow_for_ = 0;
        reversing_for_ = reverse_seconds;
    }
}

void Autopilot::follow_hand_over(const engine::GameObject& car) {
    if (driving_ == &car) return;
    const bool first = driving_ == nullptr;
    driving_ = &car;
    if (first) return;
    release_all();
    controls_->let_go();
    slow_for_ = reversing_for_ = 0;
    held_at_stop_ = false;
    // The new vehicle picks up the route at the nearest point in front of it.
    const int count = static_cast<int>(route->child_count());
    const engine::Vec3 ahead = car.transform().forward();
    float best = 1e30f;
    for (int i = std::min(next_point, count - 1); i < count; ++i) {
        engine::Vec3 d = route->child(static_cast<size_t>(i)).transform().position() - car.transform().position();
        d.y = 0;
        const float penalty = glm::dot(d, ahead) < 0 ? 1e6f : 0;  // behind it only when nothing is ahead
        if (glm::length(d) + penalty < best) best = glm::length(d) + penalty, next_point = i;
    }
}

bool Autopilot::brake_for_stop_ahead(engine::Vec3 target, float speed) {
    // Brake (reverse brakes while rolling forward) whenever faster than a
    // steady stop at the next "Stop" point, a few points on, allows.
    const int count = static_cast<int>(route->child_count());
    for (int i = next_point; i < std::min(count, next_point + 4); ++i) {
        const engine::GameObject& p = route->child(static_cast<size_t>(i));
        if (p.name().rfind("Stop", 0) != 0) continue;
        engine::Vec3 d = p.transform().position() - car_main_->getSelectedCar()->transform().position();
        d.y = 0;
        const float allowed = std::sqrt(2 * kStopDeceleration * std::max(0.0f, glm::length(d) - arrive_radius));
        if (speed <= allowed) return false;
        hold(Button::accelerator, false);
        hold(Button::reverse, true);
        steer_towards(target, false);
        return true;
    }
    return false;
}

bool Autopilot::approach_stop(float speed, float distance) {
    if (car_main_->isStopReached) {  // held there (a loading spot): wait
        held_at_stop_ = true;
        return true;
    }
    if (held_at_stop_) {  // let go: drive on
        held_at_stop_ = false;
        hold(Button::handbrake, false);
        ++next_point;
        return false;
    }
    if (distance >= arrive_radius + 2) return false;
    hold(Button::accelerator, false);
    hold(Button::left, false);
    hold(Button::right, false);
    // Reverse brakes while rolling forward; at rest it would engage reverse gear.
    hold(Button::reverse, speed > 0.3f);
    hold(Button::handbrake, speed <= 0.3f);
    return true;
}

// ---- walking an animal

void Autopilot::start_walk(const engine::GameObject& animal) {
    walking_ = &animal;
    walk_point = 0;
    walk_slow_for_ = walk_back_for_ = 0;
    walk_backs_ = 0;
    walk_route_.reset();
    // Its route is the one that starts nearest where it stands.
    float best = 1e30f;
    for (const std::string& name : walk_routes) {
        engine::GameObject* r = world().find_any(name);
        if (!r || r->child_count() == 0) continue;
        engine::Vec3 d = r->child(0).transform().position() - animal.transform().position();
        d.y = 0;
        if (glm::length(d) < best) best = glm::length(d), walk_route_ = r;
    }
    if (!walk_route_) engine::Log::warning("Autopilot: no animal route with points in this scene");
}

void Autopilot::walk() {
    const engine::GameObject* animal = controls_->body();
    if (animal != walking_) start_walk(*animal);
    engine::GameObject* r = walk_route_.get();
    const int count = r ? static_cast<int>(r->child_count()) : 0;
    if (walk_point >= count) {  // the route's end and not loaded: nothing more it knows to do
        wish_ = {};
        return;
    }
    const float dt = world().time().delta_time;
    const engine::Vec3 at = controls_->position();
    const engine::Vec3 forward = controls_->forward();
    engine::Vec3 gap = r->child(static_cast<size_t>(walk_point)).transform().position() - at;
    gap.y = 0;
    // Reached, or passed close by.
    if (glm::length(gap) < walk_arrive_radius ||
        (glm::length(gap) < 2 * walk_arrive_radius && glm::dot(forward, gap) < 0)) {
        ++walk_point;
        return walk();
    }
    const float err = heading_error(forward, gap);
    report_walk(at, err);
    if (walk_back_for_ > 0) {
        walk_back_for_ -= dt;
        engine::Vec3 backed = at - walk_stuck_at_;
        backed.y = 0;
        if (glm::length(backed) > walk_back_distance) walk_back_for_ = 0;
        wish_ = {.forward = -1, .turn = 0.5f * static_cast<float>(walk_back_turn_)};
        return;
    }
    const bool ramp = walk_point >= count - walk_ramp_points;
    wish_.turn = std::clamp(err / walk_full_turn, -1.0f, 1.0f);
    // Far off the way: mostly turn; on the ramp: slowly.
    wish_.forward = std::abs(err) > 90 ? 0.3f : ramp ? walk_ramp_push : 1.0f;
    wish_.brake = false;
    walk_slow_for_ = std::abs(controls_->walking_speed()) < walk_stuck_speed ? walk_slow_for_ + dt : 0;
    if (walk_slow_for_ > walk_stuck_seconds) {
        walk_slow_for_ = 0;
        walk_back_for_ = walk_back_seconds;
        walk_stuck_at_ = at;
        // Backing round toward the point the first time, the other way the next.
        const int toward = err >= 0 ? 1 : -1;
        walk_back_turn_ = ++walk_backs_ % 2 == 1 ? toward : -toward;
    }
}

// Where the walk stands, every two seconds in the debug log, for whoever tunes a level.
void Autopilot::report_walk(engine::Vec3 at, float err) {
    const float now = static_cast<float>(world().time().time);
    if (now - walk_report_time_ < 2) return;
    walk_report_time_ = now;
    engine::Log::debug("autopilot: walking " + walking_->name() + " at (" + std::to_string(int(at.x)) + ", " +
                       std::to_string(int(at.z)) + ") to point " + std::to_string(walk_point + 1) + ", " +
                       std::to_string(int(err)) + " degrees off, " +
                       std::to_string(controls_->walking_speed()).substr(0, 4) + " m/s" +
                       (walk_back_for_ > 0 ? ", backing off" : ""));
}
