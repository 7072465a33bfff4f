#include "game/snow/look_at_target.h"

#include "platform/core/class_registry.h"
#include "platform/core/log.h"

ENGINE_REGISTER(LookAtTarget);

namespace {
// Points checked ahead of the one aimed at, so a corner cut past it still counts.
constexpr int kLookAhead = 4;

float level_distance(engine::Vec3 a, engine::Vec3 b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

void LookAtTarget::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Target", Target);
    f.field("xOffset", xOffset);
    f.field("Road", Road);
    f.field("RoadGoals", RoadGoals);
    f.field("roadReach", roadReach);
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
        if (roadPoint < 0 || roadPoint >= static_cast<int>(road_.size())) roadPoint = nearest_point(here);
        advance(here, goal);
        if (!on_goal(roadPoint, goal)) goal = road_[static_cast<size_t>(roadPoint)];
    } else {
        roadPoint = -1;
    }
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

int LookAtTarget::nearest_point(engine::Vec3 here) const {
    int best = 0;
    for (size_t i = 1; i < road_.size(); ++i)
        if (level_distance(here, road_[i]) < level_distance(here, road_[static_cast<size_t>(best)]))
            best = static_cast<int>(i);
    return best;
}

// Moves past every point reached: one within reach among the next few, or the
// aimed one when the vehicle is already nearer the point after it than the
// aimed point is. Never past a point on the goal.
void LookAtTarget::advance(engine::Vec3 here, engine::Vec3 goal) {
    const int n = static_cast<int>(road_.size());
    auto at = [&](int i) { return road_[static_cast<size_t>(i % n)]; };
    for (int guard = 0; guard < n && !on_goal(roadPoint, goal); ++guard) {
        int passed = -1;
        for (int k = 0; k < kLookAhead && k < n; ++k) {
            const int i = (roadPoint + k) % n;
            if (on_goal(i, goal)) break;
            if (level_distance(here, road_[static_cast<size_t>(i)]) < roadReach) passed = i;
        }
        if (passed < 0 && level_distance(here, at(roadPoint + 1)) < level_distance(at(roadPoint), at(roadPoint + 1)))
            passed = roadPoint;
        if (passed < 0) return;
        roadPoint = (passed + 1) % n;
    }
}
