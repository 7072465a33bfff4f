#pragma once
// The physics world's records of trigger overlaps and contacts between steps,
// and the reports they turn into. Private to physics_world*.cpp and
// physics_reports.cpp.
#include <cstdint>

#include "platform/core/math.h"
#include "platform/physics/physics_world.h"

namespace engine {

struct PhysicsWorld::Overlap {
    Collider* a;  // the zone (when both are zones, either)
    Collider* b;
    uint32_t stamp;
    bool fresh;
};

struct PhysicsWorld::Contact {
    PhysicsEntry* a;
    PhysicsEntry* b;
    uint32_t stamp;
};

// One report to both sides; the generations drop it when either collider
// left the world (or came back) before it was sent.
struct PhysicsWorld::Event {
    ReportType type;
    Collider* a;
    Collider* b;
    uint32_t generation_a;
    uint32_t generation_b;
    Vec3 point{0};
    Vec3 normal{0};             // from b towards a
    Vec3 relative_velocity{0};  // a's velocity minus b's, m/s
    float impulse = 0;          // N·s
};

}  // namespace engine
