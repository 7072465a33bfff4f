#pragma once
// The guidance arrow: stays level and turns towards its target, aiming at a
// point shifted by `xOffset` towards negative x.
//
// With a `Road` (an object whose children are points in driving order, such as
// the autopilot's route) the arrow leads along it while its target is one of
// `RoadGoals` (any target when the list is empty): it aims at the next point
// not yet passed, starting again from the first after the last (a ring), until
// that point stands on the target, and from there at the target itself.
// With a `roadLead` it aims not at that point but at the first spot on the
// road ahead that far from the vehicle, so it turns smoothly through bends
// instead of flicking from point to point. It never points across what stands between (a bank, a fence, a wall): while
// the point aimed at is out of sight a metre above the road, it aims at the
// last one before it that is in sight. On a ring that never reaches its target
// (a loop to plow round) it leads whichever way the vehicle goes round.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace engine {
class PhysicsWorld;
struct PhysicsEntry;
}

class LookAtTarget : public engine::Behaviour {
    ENGINE_COMPONENT(LookAtTarget)
public:
    engine::Ref<engine::GameObject> Target;
    float xOffset = 3.5f;  // metres
    engine::Ref<engine::GameObject> Road;
    std::vector<engine::Ref<engine::GameObject>> RoadGoals;
    float roadReach = 8;  // metres, 1..50: a road point this near (level distance) counts as passed
    float roadLead = 16;  // metres from the vehicle to the spot on the road ahead it aims at, 0..50; 0: at the next point itself
    int roadPoint = -1;   // the road point aimed at, from 0; -1 while not on the road

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

private:
    bool leads_along_road() const;
    bool on_goal(int point, engine::Vec3 goal) const;
    bool goal_on_road(engine::Vec3 goal) const;
    int nearest_point(engine::Vec3 here) const;
    int nearest_segment_end(engine::Vec3 here) const;
    int wrap(int i) const;
    void advance(engine::Vec3 here, engine::Vec3 goal);
    void advance_along(engine::Vec3 here, engine::Vec3 goal);
    void follow_way_round(engine::Vec3 here);
    struct Sight {
        engine::PhysicsWorld* physics = nullptr;
        const engine::PhysicsEntry* own = nullptr;
    };
    Sight sight() const;
    bool in_sight(const Sight& s, engine::Vec3 point, engine::Vec3 here) const;
    engine::Vec3 sighted_point(engine::Vec3 here) const;
    engine::Vec3 lead_point(engine::Vec3 here, engine::Vec3 goal, float lead) const;
    engine::Vec3 sighted_lead(engine::Vec3 here, engine::Vec3 goal) const;

    std::vector<engine::Vec3> road_;  // the road's points, read once: they do not move
    int step_ = 1;                    // +1 along the road's order, -1 against it (rings only)
    float against_seconds_ = 0;       // how long the vehicle has been moving away from the point aimed at
    engine::Vec3 last_here_{0};
    bool has_last_here_ = false;
    bool warned_no_target_ = false;
};
