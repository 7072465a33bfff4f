/*
 * Spends each frame's travel, speed times frame time, on the waypoints ahead, carrying what is
 * left past each one reached, then writes the position once and turns towards the last leg walked.
 * count() and waypoint() hide which of the two lists is in use. Without loop, reaching the last
 * waypoint sets finished_, and update() then does nothing until restart().
 */
#include "platform/vehicle/path_follower.h"

#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

ENGINE_REGISTER(PathFollower);

void PathFollower::describe(Fields& f) {
    Behaviour::describe(f);
    f.field("waypoints", waypoints);
    f.field("points", points);
    f.field("speed", speed);
    f.field("loop", loop);
    f.field("face_travel", face_travel);
    f.field("turn_speed", turn_speed);
    f.field("current", current);
    f.method("restart", &PathFollower::restart);
}

size_t PathFollower::count() const { return waypoints.empty() ? points.size() : waypoints.size(); }

// An index past the end throws from at(), while an object reference that resolves to null gives
// the follower's own transform position.
Vec3 PathFollower::waypoint(size_t i) const {
    if (waypoints.empty()) return points.at(i);
    const GameObject* o = waypoints.at(i).get();
    return o ? o->transform().position() : transform().position();
}

void PathFollower::restart() {
    current = 0;
    finished_ = false;
}

void PathFollower::face(Vec3 direction, float dt) {
    if (!face_travel || glm::length(direction) < 1e-6f) return;
    const Quat wanted = look_rotation(direction);
    if (!(turn_speed > 0)) {
        transform().set_rotation(wanted);
        return;
    }
    const Quat now = transform().rotation();
    const float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(now) * wanted)));
    // At 360 degrees per second and a 0.02 s frame the step is 7.2 degrees, so a 90 degree turn
    // gets a slerp share of 0.08. An angle within the step takes the wanted rotation outright,
    // which also keeps a zero angle out of the division.
    const float step = turn_speed * dt;
    transform().set_rotation(angle <= step ? wanted : glm::slerp(now, wanted, step / angle));
}

void PathFollower::update() {
    const size_t n = count();
    if (finished_ || n == 0) return;
    // Negated so that NaN fails the test as well.
    if (!(speed >= 0) || !std::isfinite(speed)) {
        if (!reported_) {
            reported_ = true;
            Log::warning("PathFollower on '" + game_object().path() + "': speed " + std::to_string(speed) +
                         " is not a speed; it stays where it is");
        }
        return;
    }
    const float dt = world().time().delta_time;
    float left = speed * dt;
    Vec3 p = transform().position();
    Vec3 heading(0);
    if (current < 0 || static_cast<size_t>(current) >= n) current = 0;
    // A few waypoints may pass in one frame; never more than the path holds.
    for (size_t guard = 0; guard <= n && left > 0; ++guard) {
        const Vec3 target = waypoint(static_cast<size_t>(current));
        const Vec3 to = target - p;
        const float d = glm::length(to);
        if (d > 1e-6f) heading = to / d;
        // With 0.5 m left and a waypoint 0.2 m away, this one is reached and 0.3 m goes to the
        // next leg.
        if (d > left) {
            p += to / d * left;
            left = 0;
            break;
        }
        p = target;
        left -= d;
        if (static_cast<size_t>(current) + 1 < n) {
            ++current;
        } else if (loop) {
            current = 0;
        } else {
            finished_ = true;
            break;
        }
    }
    transform().set_position(p);
    face(heading, dt);
}

}  // namespace engine
