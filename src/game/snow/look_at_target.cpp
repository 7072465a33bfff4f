#include "game/snow/look_at_target.h"

#include <algorithm>

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

ENGINE_REGISTER(LookAtTarget);

namespace {
// Points checked ahead of the one aimed at, so a corner cut past it still counts.
constexpr int kLookAhead = 4;
// Points the aim may fall back when the one aimed at is out of sight (a hairpin's far leg).
constexpr int kLookBack = 4;
constexpr float kSightHeight = 1.0f;  // metres above the road the line of sight runs (over the snow, under a fence top)
// Going round a ring the other way: faster than this (m/s), away from the point aimed at, for this long (s).
constexpr float kTurnedSpeed = 1.5f;
constexpr float kTurnedSeconds = 1.0f;

float level_distance(engine::Vec3 a, engine::Vec3 b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

// The point of segment a-b nearest to p, seen from above.
engine::Vec3 nearest_on_segment(engine::Vec3 p, engine::Vec3 a, engine::Vec3 b) {
    const engine::Vec2 ab(b.x - a.x, b.z - a.z);
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? std::clamp(glm::dot(engine::Vec2(p.x - a.x, p.z - a.z), ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + (b - a) * t;
}
}  // namespace

void LookAtTarget::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Target", Target);
    f.field("xOffset", xOffset);
    f.field("Road", Road);
    f.field("RoadGoals", RoadGoals);
    f.field("roadReach", roadReach);
    f.field("roadLead", roadLead);
    f.field("roadPoint", roadPoint);
}

void LookAtTarget::start() {
    if (!Road) return;
    engine::Transform& road = Road->transform();
    road_.reserve(road.child_count());
    for (size_t i = 0; i < road.child_count(); ++i) road_.push_back(road.child(i).position());
    if (road_.size() < 2) {
        engine::Log::warning("LookAtTarget on '" + game_object().path() + "': road '" + Road->path() +
                             "' has fewer than two points; the arrow points straight at its target");
        road_.clear();
    }
}

void LookAtTarget::update() {
    if (!Target) {  // nothing to point at yet
        if (!road_.empty() && !warned_no_target_) {
            warned_no_target_ = true;
            engine::Log::warning("LookAtTarget on '" + game_object().path() + "' has a road but no Target; the arrow keeps its heading");
        }
        return;
    }
    const engine::Vec3 here = transform().position();
    engine::Vec3 goal = Target->transform().position();
    if (leads_along_road()) {
        if (roadPoint < 0 || roadPoint >= static_cast<int>(road_.size()))
            roadPoint = roadLead > 0 ? nearest_segment_end(here) : nearest_point(here);
        if (!goal_on_road(goal)) follow_way_round(here);
        if (roadLead > 0) {
            advance_along(here, goal);
            if (!on_goal(roadPoint, goal)) goal = sighted_lead(here, goal);
        } else {
            advance(here, goal);
            if (!on_goal(roadPoint, goal)) goal = sighted_point(here);
        }
    } else {
        roadPoint = -1;
        step_ = 1;
    }
    last_here_ = here;
    has_last_here_ = true;
    const engine::Vec3 aim{goal.x - xOffset, here.y, goal.z};
    if (glm::length(aim - here) < 1e-3f) return;  // right over it: keep the last heading
    transform().look_at(aim);
}

bool LookAtTarget::leads_along_road() const {
    if (road_.empty()) return false;
    if (RoadGoals.empty()) return true;
    for (const auto& g : RoadGoals)
        if (g.get() == Target.get()) return true;
    return false;
}

bool LookAtTarget::on_goal(int point, engine::Vec3 goal) const {
    return level_distance(road_[static_cast<size_t>(point)], goal) < roadReach;
}

bool LookAtTarget::goal_on_road(engine::Vec3 goal) const {
    for (size_t i = 0; i < road_.size(); ++i)
        if (on_goal(static_cast<int>(i), goal)) return true;
    return false;
}

int LookAtTarget::nearest_point(engine::Vec3 here) const {
    int best = 0;
    for (size_t i = 1; i < road_.size(); ++i)
        if (level_distance(here, road_[i]) < level_distance(here, road_[static_cast<size_t>(best)]))
            best = static_cast<int>(i);
    return best;
}

// The end (in the way along the road) of the segment nearest the vehicle.
int LookAtTarget::nearest_segment_end(engine::Vec3 here) const {
    const int n = static_cast<int>(road_.size());
    int best = wrap(step_);
    float best_distance = 1e30f;
    for (int i = 0; i < n; ++i) {
        const int end = wrap(i + step_);
        const engine::Vec3 q = nearest_on_segment(here, road_[static_cast<size_t>(i)], road_[static_cast<size_t>(end)]);
        if (level_distance(here, q) < best_distance) {
            best_distance = level_distance(here, q);
            best = end;
        }
    }
    return best;
}

int LookAtTarget::wrap(int i) const {
    const int n = static_cast<int>(road_.size());
    return ((i % n) + n) % n;
}

// Moves past every point reached: one within reach among the next few, or the
// aimed one when the vehicle is already nearer the point after it than the
// aimed point is. Never past a point on the goal.
void LookAtTarget::advance(engine::Vec3 here, engine::Vec3 goal) {
    const int n = static_cast<int>(road_.size());
    auto at = [&](int i) { return road_[static_cast<size_t>(wrap(i))]; };
    for (int guard = 0; guard < n && !on_goal(roadPoint, goal); ++guard) {
        int passed = -1;
        for (int k = 0; k < kLookAhead && k < n; ++k) {
            const int i = wrap(roadPoint + k * step_);
            if (on_goal(i, goal)) break;
            if (level_distance(here, road_[static_cast<size_t>(i)]) < roadReach) passed = i;
        }
        if (passed < 0 && level_distance(here, at(roadPoint + step_)) < level_distance(at(roadPoint), at(roadPoint + step_)))
            passed = roadPoint;
        if (passed < 0) return;
        roadPoint = wrap(passed + step_);
    }
}

// A player plowing round a ring may go either way: once the vehicle has been
// moving away from the point aimed at for a moment, the arrow leads the other
// way round from the point now ahead of it.
void LookAtTarget::follow_way_round(engine::Vec3 here) {
    const float dt = world().time().delta_time;
    if (!has_last_here_ || !(dt > 0)) return;
    const engine::Vec2 moved(here.x - last_here_.x, here.z - last_here_.z);
    const engine::Vec3 aimed = road_[static_cast<size_t>(roadPoint)];
    const engine::Vec2 to_aim(aimed.x - here.x, aimed.z - here.z);
    const float speed = glm::length(moved) / dt;
    const bool away = speed > kTurnedSpeed && glm::length(to_aim) > 1e-3f &&
                      glm::dot(moved / glm::length(moved), glm::normalize(to_aim)) < -0.3f;
    against_seconds_ = away ? against_seconds_ + dt : 0;
    if (against_seconds_ < kTurnedSeconds) return;
    against_seconds_ = 0;
    step_ = -step_;
    if (roadLead > 0) {
        roadPoint = nearest_segment_end(here);
        return;
    }
    const int nearest = nearest_point(here);
    const engine::Vec3 p = road_[static_cast<size_t>(nearest)];
    roadPoint = glm::dot(moved, engine::Vec2(p.x - here.x, p.z - here.z)) > 0 ? nearest : wrap(nearest + step_);
}

// The physics world brought up to date once a frame, and the body of the
// vehicle carrying the arrow (read after the refresh, which may replace it).
LookAtTarget::Sight LookAtTarget::sight() const {
    Sight s;
    s.physics = world().find_system<engine::PhysicsWorld>();
    if (!s.physics) return s;
    s.physics->refresh();
    for (const engine::GameObject* o = &game_object(); o && !s.own; o = o->parent())
        if (auto* body = o->get_component<engine::RigidBody>()) s.own = body->entry();
    return s;
}

// Whether nothing solid but the vehicle carrying the arrow stands on the level
// line a metre above the road from the point back to the vehicle.
bool LookAtTarget::in_sight(const Sight& s, engine::Vec3 point, engine::Vec3 here) const {
    if (!s.physics) return true;
    const engine::Vec3 from{point.x, point.y + kSightHeight, point.z};
    const engine::Vec3 way{here.x - point.x, 0, here.z - point.z};
    const float length = glm::length(way);
    if (length < 1e-3f) return true;
    return !s.physics->raycast(from, way / length, length, {.ignore = s.own});
}

// The point aimed at, or while it is out of sight the last one before it that
// is in sight and ahead of the vehicle carrying the arrow (never one behind it:
// a car in the way of a straight road is no reason to point back).
engine::Vec3 LookAtTarget::sighted_point(engine::Vec3 here) const {
    const Sight s = sight();
    const engine::Vec3 aimed = road_[static_cast<size_t>(roadPoint)];
    const engine::Transform* carrier = transform().parent();
    const engine::Vec3 ahead = carrier ? carrier->forward() : engine::Vec3(0);
    for (int back = 0; back <= kLookBack; ++back) {
        const engine::Vec3 p = road_[static_cast<size_t>(wrap(roadPoint - back * step_))];
        if (back > 0 && glm::dot(p - here, ahead) < 0) break;
        if (in_sight(s, p, here)) return p;
    }
    return aimed;
}

// In lead mode the point aimed at is the end of the segment the vehicle is on:
// it moves on only once the vehicle is past that end, one segment at a time,
// so a far leg of a hairpin within reach is never taken for the way ahead.
void LookAtTarget::advance_along(engine::Vec3 here, engine::Vec3 goal) {
    const int n = static_cast<int>(road_.size());
    for (int guard = 0; guard < n && !on_goal(roadPoint, goal); ++guard) {
        const engine::Vec3 a = road_[static_cast<size_t>(wrap(roadPoint - step_))];
        const engine::Vec3 b = road_[static_cast<size_t>(roadPoint)];
        const engine::Vec2 ab(b.x - a.x, b.z - a.z);
        const bool past_end = glm::dot(engine::Vec2(here.x - b.x, here.z - b.z), ab) >= 0;
        if (!past_end) return;
        roadPoint = wrap(roadPoint + step_);
    }
}

// The first spot `lead` metres from the vehicle (seen from above) on the road
// onwards from where the vehicle is on it, or the goal when the road reaches
// the goal first.
engine::Vec3 LookAtTarget::lead_point(engine::Vec3 here, engine::Vec3 goal, float lead) const {
    const int n = static_cast<int>(road_.size());
    engine::Vec3 from = nearest_on_segment(here, road_[static_cast<size_t>(wrap(roadPoint - step_))],
                                           road_[static_cast<size_t>(roadPoint)]);
    int next = roadPoint;
    for (int guard = 0; guard < n; ++guard) {
        if (on_goal(next, goal)) return goal;
        const engine::Vec3 to = road_[static_cast<size_t>(next)];
        if (level_distance(here, to) >= lead) {
            // Where the segment leaves the circle of `lead` round the vehicle.
            const engine::Vec2 d(to.x - from.x, to.z - from.z), f(from.x - here.x, from.z - here.z);
            const float a = glm::dot(d, d), b = 2 * glm::dot(f, d), c = glm::dot(f, f) - lead * lead;
            const float disc = std::max(b * b - 4 * a * c, 0.0f);
            const float t = a > 1e-6f ? std::clamp((-b + std::sqrt(disc)) / (2 * a), 0.0f, 1.0f) : 1.0f;
            return from + (to - from) * t;
        }
        from = to;
        next = wrap(next + step_);
    }
    return from;
}

// The lead spot, brought nearer while it is out of sight.
engine::Vec3 LookAtTarget::sighted_lead(engine::Vec3 here, engine::Vec3 goal) const {
    const engine::Vec3 full = lead_point(here, goal, roadLead);
    if (full == goal) return full;
    const Sight s = sight();
    for (float part : {1.0f, 0.5f, 0.25f}) {
        const engine::Vec3 p = part == 1.0f ? full : lead_point(here, goal, roadLead * part);
        if (p == goal || in_sight(s, p, here)) return p;
    }
    return full;
}
