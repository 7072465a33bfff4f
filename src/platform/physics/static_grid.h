#pragma once
// The static solids of a physics world in columns of a grid over the ground
// plane, so that a short ray finds the few it may cross without a walk of
// Bullet's whole tree of fixed objects (most of whose upper boxes span half
// a level). Big objects (grounds, terrains) stand in a list of their own that
// every query looks at.
#include <cstdint>
#include <vector>

#include <LinearMath/btVector3.h>

#include "platform/physics/physics_entry.h"

namespace engine {

class StaticGrid {
public:
    static constexpr float kCell = 8;        // metres, along x and along z
    static constexpr int kMostCells = 64;    // an object over more columns is big
    static constexpr int kQueryCells = 16;   // a query over more columns walks the tree

    // `lo`..`hi`: the object's box in the broadphase.
    void add(PhysicsEntry& e, const btVector3& lo, const btVector3& hi);
    void remove(PhysicsEntry& e);
    // Calls `visit(entry)` once for each object whose columns meet those of
    // lo..hi, big ones included; false (and no calls) when the box spans too
    // many columns to be worth it.
    template <class Visit>
    bool visit(const btVector3& lo, const btVector3& hi, Visit&& visit);

private:
    struct Span {
        int x0, z0, x1, z1;
        long cells() const { return long(x1 - x0 + 1) * long(z1 - z0 + 1); }
    };
    static bool span_of(const btVector3& lo, const btVector3& hi, Span& s);
    static uint64_t key(int x, int z) { return uint64_t(uint32_t(x)) << 32 | uint32_t(z); }

    // Columns by key in a table of their indices (open addressing, a power
    // of two long: no division per look-up). A column once made stays.
    struct Column {
        uint64_t key;
        std::vector<PhysicsEntry*> entries;
    };
    const Column* find(uint64_t key) const;
    Column& column(uint64_t key);
    size_t slot_of(uint64_t key) const;
    void grow();

    std::vector<Column> columns_;
    std::vector<int32_t> slots_;  // index into columns_, or -1
    std::vector<PhysicsEntry*> big_;
    uint64_t query_ = 0;  // the current query's stamp, so each object is visited once
};

template <class Visit>
bool StaticGrid::visit(const btVector3& lo, const btVector3& hi, Visit&& visit) {
    Span s;
    if (!span_of(lo, hi, s) || s.cells() > kQueryCells) return false;
    ++query_;
    for (PhysicsEntry* e : big_) visit(*e);
    if (columns_.empty()) return true;
    for (int x = s.x0; x <= s.x1; ++x)
        for (int z = s.z0; z <= s.z1; ++z) {
            const Column* c = find(key(x, z));
            if (!c) continue;
            for (PhysicsEntry* e : c->entries) {
                if (e->grid_query == query_) continue;
                e->grid_query = query_;
                visit(*e);
            }
        }
    return true;
}

}  // namespace engine
