/*
 * Hides an obstacle a while after a listed vehicle or animal enters its trigger, and arranges its
 * return. The trigger handler starts the wait by name; the routine hands the return to
 * RespawnTimers with way_clear as its condition. One tag list serves both the touch and that
 * check.
 */
#include "game/state/collison.h"

#include "game/state/respawn_timers.h"
#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"

ENGINE_REGISTER(collison);

namespace {
constexpr double kHideAfter = 3;     // seconds of game time from the touch to hiding
constexpr double kComeBackAfter = 7;  // seconds of game time hidden
constexpr float kStandOff = 5;        // metres round the zone a vehicle's or animal's origin must keep
constexpr const char* kGivesWayTo[] = {"HeavyTruck", "horse", "Cow", "Goat", "Zebra"};

bool gives_way_to(const engine::GameObject& root) {
    for (const char* tag : kGivesWayTo)
        if (root.compare_tag(tag)) return true;
    return false;
}
}  // namespace

void collison::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.routine("Wait_For_second", &collison::Wait_For_second);
    f.method("Respwan", &collison::Respwan);
}

void collison::on_trigger_enter(engine::Collider& other) {
    if (gives_way_to(other.root())) start_routine("Wait_For_second");
}

engine::Routine collison::Wait_For_second() {
    co_await engine::wait_seconds(kHideAfter);
    // The return is booked before the next line hides the object, while this routine is still sure
    // to be running.
    RespawnTimers::of(world()).activate_later(game_object(), kComeBackAfter, [this] { return way_clear(); });
    game_object().set_active(false);
}

void collison::Respwan() { game_object().set_active(true); }

// Nothing that makes it give way stands within its zone (grown by kStandOff).
bool collison::way_clear() const {
    const engine::Transform& t = transform();
    const auto* zone = game_object().get_component<engine::BoxCollider>();
    const engine::Vec3 centre = zone ? zone->center() : engine::Vec3(0);
    // Half extents in metres along the zone's own axes: a zone 4 wide at scale 2 gives 4 * 2 * 0.5
    // + 5 = 9. Without a box collider a unit cube stands in.
    const engine::Vec3 half = (zone ? zone->size() : engine::Vec3(1)) * t.lossy_scale() * 0.5f + kStandOff;
    bool clear = true;
    for (const char* tag : kGivesWayTo)
        world().each_with_tag(tag, [&](engine::GameObject& o) {
            if (!o.active_in_hierarchy()) return;
            // The inverse transform also divides by the scale; multiplying it back gives metres
            // that compare with half.
            const engine::Vec3 d = t.inverse_transform_point(o.transform().position()) * t.lossy_scale() - centre * t.lossy_scale();
            if (std::abs(d.x) < half.x && std::abs(d.y) < half.y && std::abs(d.z) < half.z) clear = false;
        });
    return clear;
}
