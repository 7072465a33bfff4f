/*
 * Files entries under hashed columns of the ground plane or, when their box is too wide or has no
 * valid span, in one shared list. add() records its choice on the entry and remove() relies on
 * that record, so an entry must be removed before it is added again.
 */
#include "platform/physics/static_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace engine {

namespace {
// Columns far out are clamped (a box out there still meets every query that
// reaches it, clamped the same way).
constexpr float kFarthest = 1e7f;  // metres

// Floor rather than a plain cast keeps columns equally wide below zero: -3 m gives column -1, not
// 0.
int column_at(float v) {
    return static_cast<int>(std::floor(std::clamp(v, -kFarthest, kFarthest) / StaticGrid::kCell));
}
}  // namespace

bool StaticGrid::span_of(const btVector3& lo, const btVector3& hi, Span& s) {
    if (!std::isfinite(lo.x()) || !std::isfinite(lo.z()) || !std::isfinite(hi.x()) || !std::isfinite(hi.z()))
        return false;
    s = {column_at(lo.x()), column_at(lo.z()), column_at(hi.x()), column_at(hi.z())};
    return s.x0 <= s.x1 && s.z0 <= s.z1;
}

void StaticGrid::add(PhysicsEntry& e, const btVector3& lo, const btVector3& hi) {
    Span s;
    e.gridded = true;
    // A box from 0 to 60 m both ways covers 8 by 8 columns and still fits; one to 64 m covers 81
    // and is big.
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
        for (int z = s.z0; z <= s.z1; ++z) column(key(x, z)).entries.push_back(&e);
}

void StaticGrid::remove(PhysicsEntry& e) {
    if (!e.gridded) return;
    e.gridded = false;
    if (e.grid_big) {
        std::erase(big_, &e);
        return;
    }
    // Walks the recorded span, so the entry is found even if its box has changed since.
    for (int x = e.grid_span[0]; x <= e.grid_span[2]; ++x)
        for (int z = e.grid_span[1]; z <= e.grid_span[3]; ++z) std::erase(column(key(x, z)).entries, &e);
}

size_t StaticGrid::slot_of(uint64_t key) const {
    const int bits = std::countr_zero(slots_.size());
    // The product's top bits pick the slot; grow() makes at least 64 slots, which keeps the shift
    // below 64.
    size_t i = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
    while (slots_[i] >= 0 && columns_[slots_[i]].key != key) i = (i + 1) & (slots_.size() - 1);
    return i;
}

const StaticGrid::Column* StaticGrid::find(uint64_t key) const {
    if (slots_.empty()) return nullptr;
    const int32_t at = slots_[slot_of(key)];
    return at >= 0 ? &columns_[at] : nullptr;
}

StaticGrid::Column& StaticGrid::column(uint64_t key) {
    if (slots_.empty()) grow();
    size_t i = slot_of(key);
    if (slots_[i] >= 0) return columns_[slots_[i]];
    // At most half the slots fill, so probing always meets an empty one. The 33rd column turns 64
    // slots into 128, and its slot must be sought again.
    if (2 * (columns_.size() + 1) > slots_.size()) {
        grow();
        i = slot_of(key);
    }
    slots_[i] = static_cast<int32_t>(columns_.size());
    columns_.push_back({key, {}});
    return columns_.back();
}

void StaticGrid::grow() {
    slots_.assign(std::max<size_t>(64, 2 * slots_.size()), -1);
    for (size_t c = 0; c < columns_.size(); ++c) slots_[slot_of(columns_[c].key)] = static_cast<int32_t>(c);
}

}  // namespace engine
