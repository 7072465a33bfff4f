#include "platform/physics/static_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

using namespace engine;

namespace {

struct Placed {
    PhysicsEntry entry;
    btVector3 lo, hi;
    bool removed = false;
};

std::vector<const PhysicsEntry*> visited(StaticGrid& grid, btVector3 lo, btVector3 hi, bool& answered) {
    std::vector<const PhysicsEntry*> out;
    answered = grid.visit(lo, hi, [&](const PhysicsEntry& e) { out.push_back(&e); });
    return out;
}

bool meets(const Placed& p, btVector3 lo, btVector3 hi) {
    // Columns are whole cells: overlapping columns along x and z is what counts.
    auto column = [](float v) { return static_cast<int>(std::floor(v / StaticGrid::kCell)); };
    return column(p.lo.x()) <= column(hi.x()) && column(lo.x()) <= column(p.hi.x()) &&
           column(p.lo.z()) <= column(hi.z()) && column(lo.z()) <= column(p.hi.z());
}

}  // namespace

// Every object whose columns meet the query's is visited, once, big ones
// always; objects that left are not; over-wide queries are refused. Many
// objects far apart make the column table grow several times on the way.
TEST(StaticGrid, VisitsEachObjectInTheQuerysColumnsOnce) {
    StaticGrid grid;
    std::deque<Placed> placed;
    for (int i = 0; i < 600; ++i) {
        const float x = -2000.0f + 7.3f * static_cast<float>(i), z = 3.1f * static_cast<float>(i % 37) - 50;
        const float size = 0.5f + static_cast<float>(i % 4) * 6;  // some straddle columns
        placed.push_back({{}, btVector3(x, 0, z), btVector3(x + size, 2, z + size)});
    }
    placed.push_back({{}, btVector3(-5000, -1, -5000), btVector3(5000, 0, 5000)});  // a ground: big
    for (Placed& p : placed) grid.add(p.entry, p.lo, p.hi);
    for (int i = 0; i < 600; i += 3) {
        grid.remove(placed[i].entry);
        placed[i].removed = true;
    }
    grid.remove(placed[0].entry);  // twice: no harm
    for (float qx = -2100; qx < 2500; qx += 9)
        for (float qz = -60; qz < 70; qz += 11) {
            const btVector3 lo(qx, 0, qz), hi(qx + 10, 1, qz + 3);
            bool answered = false;
            std::vector<const PhysicsEntry*> got = visited(grid, lo, hi, answered);
            ASSERT_TRUE(answered);
            std::vector<const PhysicsEntry*> want;
            for (const Placed& p : placed)
                if ((!p.removed && meets(p, lo, hi)) || &p == &placed.back()) want.push_back(&p.entry);
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want) << "query at " << qx << ", " << qz;
        }

    bool answered = true;
    visited(grid, btVector3(0, 0, 0), btVector3(100, 1, 100), answered);
    EXPECT_FALSE(answered);  // too many columns: the caller walks the tree instead
    visited(grid, btVector3(0, 0, 0), btVector3(NAN, 1, 1), answered);
    EXPECT_FALSE(answered);
}
