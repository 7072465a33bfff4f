#pragma once
// Moves its object along waypoints (scene objects, or else plain points) at
// a steady speed, turning to face the way it goes. Enabling it sets it off;
// a kinematic body on the object is carried along.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace engine {

class PathFollower : public Behaviour {
    ENGINE_COMPONENT(PathFollower)
public:
    std::vector<Ref<GameObject>> waypoints;  // wins over `points` when given
    std::vector<Vec3> points;                // world positions
    float speed = 5;               // m/s, >= 0
    bool loop = false;             // back to the first waypoint after the last
    bool face_travel = true;
    float turn_speed = 360;        // degrees per second; 0 turns at once
    int current = 0;               // the waypoint it heads for

    void describe(Fields& f) override;
    void update() override;

    bool finished() const { return finished_; }
    void restart();
    size_t count() const;
    Vec3 waypoint(size_t i) const;

private:
    void face(Vec3 direction, float dt);
    bool finished_ = false;
    bool reported_ = false;
};

}  // namespace engine
