#pragma once
// What a physics query (ray, ball or sweep) looks for: solids, and trigger
// zones when asked, passing through one collision object. Every query takes
// it last.
namespace engine {

struct PhysicsEntry;

struct QueryFilter {
    bool hit_triggers = false;  // zones count as hits too
    // Passed through (a vehicle's own body). Compared by identity only, never
    // read: it may have been rebuilt or removed since it was taken.
    const PhysicsEntry* ignore = nullptr;
};

}  // namespace engine
