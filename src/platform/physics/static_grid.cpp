#include "platform/physics/static_grid.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Columns far out are clamped (a box out there still meets every query that
// reaches it, clamped the same way).
constexpr float kFarthest = 1e7f;  // metres

int column(float v) {
    return static_cast<int>(std::floor(std::clamp(v, -kFarthest, kFarthest) / StaticGrid::kCell));
}
}  // namespace

bool StaticGrid::span_of(const btVector3& lo, const btVector3& hi, Span& s) {
    if (!std::isfinite(lo.x()) || !std::isfinite(lo.z()) || !std::isfinite(hi.x()) || !std::isfinite(hi.z()))
        return false;
    s = {column(lo.x()), column(lo.z()), column(hi.x()), column(hi.z())};
    return s.x0 <= s.x1 && s.z0 <= s.z1;
}

void StaticGrid::add(PhysicsEntry& e, const btVector3& lo, const btVector3& hi) {
    Span s;
    e.gridded = true;
    e.grid_big = !span_of(lo, hi, s) || s.cells() > kMostCells;
    if (e.grid_big) {
        big_.push_back(&e);
        return;
    }
    e.grid_span[0] = s.x0;
    e.grid_span[1] = s.z0;
    e.grid_span[2] = s.x1;
    e.grid_span[3] = s.z1;
    for (int x = s.x0; x <= s.x1; ++x)
        for (int z = s.z0; z <= s.z1; ++z) cells_[key(x, z)].push_back(&e);
}

void StaticGrid::remove(PhysicsEntry& e) {
    if (!e.gridded) return;
    e.gridded = false;
    if (e.grid_big) {
        std::erase(big_, &e);
        return;
    }
    for (int x = e.grid_span[0]; x <= e.grid_span[2]; ++x)
        for (int z = e.grid_span[1]; z <= e.grid_span[3]; ++z) {
            auto it = cells_.find(key(x, z));
            if (it == cells_.end()) continue;
            std::erase(it->second, &e);  // the column stays, for whatever comes next
        }
}

}  // namespace engine
