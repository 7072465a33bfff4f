#include "game/vehicle/novice_driver.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/snow/look_at_target.h"
#include "game/state/scene_helpers.h"
#include "game/vehicle/car_main.h"
#include "platform/core/class_registry.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/probes.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"

ENGINE_REGISTER(NoviceDriver);

namespace {
constexpr float kSteerDeadZone = 6;   // degrees either side of straight ahead
constexpr float kBlocked = 0.35f;     // share of look_ahead: a way this short is no way
constexpr float kGlanceSeconds = 0.1f;  // how often the HUD is looked over

// Heading about world up in the ground plane, degrees.
float heading_of(engine::Vec3 v) { return glm::degrees(std::atan2(v.x, v.z)); }

float wrap_degrees(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}

engine::PointerHandler* pointer_target(engine::GameObject& o) {
    for (auto& c : o.components())
        if (auto* p = dynamic_cast<engine::PointerHandler*>(c.get())) return p;
    return nullptr;
}

std::string upper(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// The text a player reads on a button: its own or its first labelled child's.
std::string label_of(engine::GameObject& button) {
    engine::GameObject* labelled = scene_helpers::find_in_tree(button, [](engine::GameObject& o) {
        return o.active_in_hierarchy() && !scene_helpers::text_of(o).empty();
    });
    return labelled ? upper(scene_helpers::text_of(*labelled)) : std::string();
}

const engine::PhysicsEntry* body_entry(const engine::GameObject& car) {
    for (const engine::GameObject* o = &car; o; o = o->parent())
        if (auto* body = o->get_component<engine::RigidBody>()) return body->entry();
    return nullptr;
}
}  // namespace

void NoviceDriver::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("reaction_seconds", reaction_seconds);
    f.field("look_ahead", look_ahead);
    f.field("eye_height", eye_height);
    f.field("cruise_kmh", cruise_kmh);
    f.field("careful_kmh", careful_kmh);
    f.field("crawl_kmh", crawl_kmh);
    f.field("stuck_kmh", stuck_kmh);
    f.field("stuck_seconds", stuck_seconds);
    f.field("back_up_seconds", back_up_seconds);
    f.field("tap_labels", tap_labels);
    f.field("watch_arrow", watch_arrow);
    f.field("walk_stuck_speed", walk_stuck_speed);
    f.field("walk_stuck_seconds", walk_stuck_seconds);
    f.field("walk_back_seconds", walk_back_seconds);
    f.field("walk_back_distance", walk_back_distance);
}

void NoviceDriver::start() {
    controls_ = std::make_unique<PlayerControls>(world(), PlayerControls::Hands::keys);
    car_main_ = controls_->car_main();
    if (!car_main_) engine::Log::warning("NoviceDriver: no CarMain in this scene");
    physics_ = &world().system<engine::PhysicsWorld>();
    tap_cooldown_ = 2 * reaction_seconds;
    press({});
}

void NoviceDriver::update() {
    const float dt = world().time().delta_time;
    const float now = static_cast<float>(world().time().time);
    tap_cooldown_ -= world().time().unscaled_delta_time;
    if (tap_cooldown_ <= 0 && tap_shown_buttons()) tap_cooldown_ = 1;
    const PlayerControls::Controlled now_controlling = controls_->look();
    const bool walking = now_controlling == PlayerControls::Controlled::animal;
    if (walking != was_walking_) {  // from walking to driving or back: what was seen is of no use
        was_walking_ = walking;
        count_ = 0, newest_ = -1;
        stuck_for_ = backing_for_ = 0;
        driving_ = nullptr;
    }
    if (walking) return walk(now, dt);
    CarMain::Car* car = now_controlling == PlayerControls::Controlled::vehicle ? car_main_->getSelectedCar() : nullptr;
    if (!car) return press({});
    if (&car->game_object() != driving_) {  // a new vehicle: start afresh
        driving_ = &car->game_object();
        stuck_for_ = backing_for_ = 0;
    }
    // The slot first: looking compares with the sight before it.
    newest_ = (newest_ + 1) % static_cast<int>(sights_.size());
    count_ = std::min(count_ + 1, static_cast<int>(sights_.size()));
    sights_[static_cast<size_t>(newest_)] = look(*car);
    const Sight& seen = seen_a_reaction_ago(now);
    const Keys keys = decide(seen, dt);
    press(keys);
    if (now - report_time_ >= 2) report(*car, seen, keys, now);
}

// What it sees and does, every two seconds in the debug log, for whoever tunes a level.
void NoviceDriver::report(const engine::CarController& car, const Sight& seen, Keys keys, float now) {
    report_time_ = now;
    const engine::Vec3 at = car.transform().position();
    engine::Log::debug("novice: at (" + std::to_string(int(at.x)) + ", " + std::to_string(int(at.z)) + ") " +
                       std::to_string(int(seen.speed_kmh)) + " km/h, arrow " +
                       (seen.arrow_shown ? std::to_string(int(seen.arrow_turn)) : std::string("hidden")) +
                       ", ahead " + std::to_string(int(seen.clear[kRays / 2])) + " m, keys " +
                       std::to_string(keys.vertical) + " " + std::to_string(keys.horizontal) +
                       (backing_for_ > 0 ? ", backing up" : "") + (seen.stop_hint ? ", stopping" : ""));
}

NoviceDriver::Sight NoviceDriver::look(engine::CarController& car) {
    Sight s;
    s.time = static_cast<float>(world().time().time);
    s.speed_kmh = car.speed_kmh();
    const engine::Vec3 forward = car.forward();
    const float heading = heading_of(forward);
    if (engine::GameObject* arrow = watch_arrow ? shown_arrow(car.game_object()) : nullptr) {
        s.arrow_shown = true;
        s.arrow_turn = wrap_degrees(heading_of(arrow->transform().forward()) - heading);
    }
    const Sight* last = count_ > 1 ? &sights_[static_cast<size_t>((newest_ + sights_.size() - 1) % sights_.size())] : nullptr;
    if (last && s.time > last->time)
        s.speeding_up = 0.8f * last->speeding_up + 0.2f * (s.speed_kmh - last->speed_kmh) / (s.time - last->time);
    // The HUD changes slowly; look it over a few times a second.
    if (last && s.time - glance_time_ < kGlanceSeconds) {
        s.stop_hint = last->stop_hint;
        s.slow_hint = last->slow_hint;
    } else {
        glance_time_ = s.time;
        read_hints(s);
    }
    const engine::Vec3 eye = car.transform().position() + engine::Vec3(0, eye_height, 0);
    std::array<engine::PhysicsWorld::Ray, kRays> rays;
    for (int i = 0; i < kRays; ++i) {
        const float a = glm::radians(heading + ray_angle(i));
        rays[static_cast<size_t>(i)].origin = eye;
        rays[static_cast<size_t>(i)].direction = {std::sin(a), 0, std::cos(a)};
        rays[static_cast<size_t>(i)].max_distance = look_ahead;
    }
    // Refreshed first: the refresh may rebuild the vehicle's own entry.
    physics_->refresh();
    physics_->raycast(rays, {.ignore = body_entry(car.game_object())});
    for (int i = 0; i < kRays; ++i) {
        const engine::PhysicsWorld::Ray& r = rays[static_cast<size_t>(i)];
        // Ground and the tops of gentle slopes are road, not an obstacle.
        s.clear[static_cast<size_t>(i)] = r.hit && r.hit->normal.y < 0.7f ? r.hit->distance : look_ahead;
    }
    return s;
}

const NoviceDriver::Sight& NoviceDriver::seen_a_reaction_ago(float now) const {
    // The newest sight at least a reaction time old, else the oldest kept.
    const int n = static_cast<int>(sights_.size());
    for (int k = 0; k < count_; ++k) {
        const Sight& s = sights_[static_cast<size_t>((newest_ - k + n) % n)];
        if (now - s.time >= reaction_seconds - 1e-4f) return s;
    }
    return sights_[static_cast<size_t>((newest_ - count_ + 1 + n) % n)];
}

// The driver's whole policy.
NoviceDriver::Keys NoviceDriver::decide(const Sight& s, float dt) {
    Keys k;
    if (s.stop_hint) {  // brake as asked, let go as it comes to rest, and wait
        stuck_for_ = backing_for_ = 0;
        // Where the speed will be by the time the foot moves.
        const float soon = s.speed_kmh + s.speeding_up * reaction_seconds;
        // Slow enough, it rolls to rest by itself; a foot on the other pedal would
        // only set it going the other way.
        k.vertical = s.speed_kmh > 0 && soon > 3 ? -1 : s.speed_kmh < 0 && soon < -3 ? 1 : 0;
        return k;
    }
    if (backing_for_ > 0) {
        backing_for_ -= dt;
        k.vertical = -1;
        k.horizontal = back_up_steer_;
        return k;
    }
    const float want = pick_direction(s);
    k.horizontal = want > kSteerDeadZone ? 1 : want < -kSteerDeadZone ? -1 : 0;
    const float ahead = std::min({s.clear[kRays / 2 - 1], s.clear[kRays / 2], s.clear[kRays / 2 + 1]});
    const bool careful = ahead < 0.6f * look_ahead || std::abs(want) > 35;
    const float target = s.slow_hint ? crawl_kmh : careful ? careful_kmh : cruise_kmh;
    if (s.speed_kmh < target) k.vertical = 1;
    else if (s.speed_kmh > target + 6) k.vertical = -1;  // rolling forward, Down brakes
    // A player lets go of Up before pressing Down.
    if (k.vertical == -1 && last_vertical_ == 1) k.vertical = 0;
    // Pressing on but going nowhere: back up with the wheel turned the other way.
    stuck_for_ = k.vertical == 1 && std::abs(s.speed_kmh) < stuck_kmh ? stuck_for_ + dt : 0;
    if (stuck_for_ > stuck_seconds) {
        stuck_for_ = 0;
        backing_for_ = back_up_seconds;
        back_up_steer_ = want >= 0 ? -1 : 1;
        k.vertical = 0;
    }
    return k;
}

// Degrees from the heading to the way to go: toward the arrow (or straight
// on when it is hidden), through the most open way near it.
float NoviceDriver::pick_direction(const Sight& s) const {
    const float goal = s.arrow_shown ? s.arrow_turn : 0;
    const float reach = ray_angle(kRays - 1);
    // Far round (the arrow points behind): turn toward it while that side is open.
    const int side_ray = goal > 0 ? kRays - 1 : 0;
    if (std::abs(goal) > reach && s.clear[static_cast<size_t>(side_ray)] > kBlocked * look_ahead) return goal;
    const float aim = std::clamp(goal, -reach, reach);
    float best = -1e9f, best_angle = 0;
    for (int i = 0; i < kRays; ++i) {
        const float open = s.clear[static_cast<size_t>(i)] / look_ahead;
        float score = 3 * open - std::abs(ray_angle(i) - aim) / 60;
        if (open < kBlocked) score -= 5;
        if (score > best) best = score, best_angle = ray_angle(i);
    }
    return best_angle;
}

void NoviceDriver::remember(const Sight& s) {
    newest_ = (newest_ + 1) % static_cast<int>(sights_.size());
    count_ = std::min(count_ + 1, static_cast<int>(sights_.size()));
    sights_[static_cast<size_t>(newest_)] = s;
}

void NoviceDriver::press(Keys k) {
    controls_->steer({.forward = static_cast<float>(k.vertical), .turn = static_cast<float>(k.horizontal)});
    last_vertical_ = k.vertical;
}

// ---- walking an animal

void NoviceDriver::walk(float now, float dt) {
    engine::GameObject& animal = *controls_->body();
    Sight s;
    s.time = now;
    s.speed_kmh = 3.6f * controls_->walking_speed();
    if (engine::GameObject* arrow = watch_arrow ? shown_arrow(animal) : nullptr) {
        s.arrow_shown = true;
        s.arrow_turn = wrap_degrees(heading_of(arrow->transform().forward()) - heading_of(animal.transform().forward()));
    }
    remember(s);
    const Sight& seen = seen_a_reaction_ago(now);
    const PlayerControls::Wish wish = decide_walk(seen, dt);
    controls_->steer(wish);
    if (now - report_time_ >= 2) {
        report_time_ = now;
        const engine::Vec3 at = animal.transform().position();
        engine::Log::debug("novice: walking " + animal.name() + " at (" + std::to_string(int(at.x)) + ", " +
                           std::to_string(int(at.z)) + ") " + std::to_string(seen.speed_kmh / 3.6f).substr(0, 4) +
                           " m/s, arrow " + (seen.arrow_shown ? std::to_string(int(seen.arrow_turn)) : std::string("hidden")) +
                           (backing_for_ > 0 ? ", backing off" : ""));
    }
    last_vertical_ = 0;
}

PlayerControls::Wish NoviceDriver::decide_walk(const Sight& s, float dt) {
    if (backing_for_ > 0) {
        backing_for_ -= dt;
        engine::Vec3 backed = controls_->position() - backed_from_;
        backed.y = 0;
        if (glm::length(backed) > walk_back_distance) backing_for_ = 0;
        return {.forward = -1, .turn = 0.5f * static_cast<float>(back_up_steer_)};
    }
    // The knob pushed all the way toward where the arrow points, seen from
    // behind the animal; when it points behind, straight sideways.
    const float goal = s.arrow_shown ? std::clamp(s.arrow_turn, -90.0f, 90.0f) : 0;
    const PlayerControls::Wish push{.forward = std::cos(glm::radians(goal)), .turn = std::sin(glm::radians(goal))};
    stuck_for_ = std::abs(s.speed_kmh) < 3.6f * walk_stuck_speed ? stuck_for_ + dt : 0;
    if (stuck_for_ > walk_stuck_seconds) {
        stuck_for_ = 0;
        backing_for_ = walk_back_seconds;
        backed_from_ = controls_->position();
        back_up_steer_ = goal >= 0 ? 1 : -1;  // backing with the knob to the arrow's side turns toward it
        return {.forward = -1, .turn = 0.5f * static_cast<float>(back_up_steer_)};
    }
    return push;
}

bool NoviceDriver::tap_shown_buttons() {
    for (engine::GameObject* o : world().objects()) {
        if (!o->active_in_hierarchy()) continue;
        engine::PointerHandler* p = pointer_target(*o);
        if (!p) continue;
        const std::string label = label_of(*o);
        if (std::find(tap_labels.begin(), tap_labels.end(), label) == tap_labels.end()) continue;
        p->pointer_down();
        p->pointer_up();
        p->pointer_click();
        return true;
    }
    return false;
}

engine::GameObject* NoviceDriver::shown_arrow(engine::GameObject& car) const {
    return scene_helpers::find_in_tree(car, [](engine::GameObject& o) {
        return o.active_in_hierarchy() && o.get_component<LookAtTarget>() != nullptr;
    });
}

void NoviceDriver::read_hints(Sight& s) const {
    for (engine::GameObject* o : world().objects()) {
        if (!o->active_in_hierarchy()) continue;
        const std::string text = upper(scene_helpers::text_of(*o));
        s.stop_hint = s.stop_hint || text.rfind("STOP", 0) == 0;
        s.slow_hint = s.slow_hint || text.rfind("SLOW", 0) == 0;
    }
}
