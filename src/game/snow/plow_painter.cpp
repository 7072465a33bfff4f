#include "game/snow/plow_painter.h"

#include <algorithm>

#include "game/snow/terrain_deformer.h"
#include "game/snow/trigger_for_trail.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/physics/terrain.h"

ENGINE_REGISTER(PlowPainter);

namespace {
// The deformer paints a block of 3 x 3 cells a call and writes it back 0.4 s
// later; a call made before that write replaces the waiting block, so at most
// one block lands every 0.4 s. Calls therefore come every 0.45 s, a frame or
// two past the write even at 30 frames a second. At 9 m/s the blade moves
// about 4.1 m between calls (4.2 m at 30 fps), so with 1.5 m cells (a block
// 4.5 m across) consecutive blocks at least touch along the way, and on a
// diagonal, where each axis moves only 2.9 m (under two cells), they overlap.
// At 6 m/s (2.7 m a call) they overlap on every heading.
constexpr float kCallInterval = 0.45f;  // seconds of game time
// crater x 1.5 (the deformer's widening) x cells per metre must land in
// [3, 4) for a 3-cell block; 2.2 cells gives 3.3, whose circle (1.65 cells
// round the centre) takes in all nine cells.
constexpr float kCraterInCells = 2.2f;
constexpr float kScanInterval = 0.2f;  // seconds between looks for a plow zone when none is given
}  // namespace

void PlowPainter::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("deformer", deformer);
    f.field("zone", zone);
    f.field("min_forward_speed", min_forward_speed);
}

void PlowPainter::start() {
    if (!deformer) deformer = world().find_object_of_type<TerrainDeformer>();
    last_position_ = transform().position();
}

float PlowPainter::crater_size() const {
    const engine::Terrain* terrain = deformer ? deformer->terr : nullptr;
    if (!terrain) return 0;
    const engine::Vec3 size = terrain->size();
    const float cell = std::max(size.x / terrain->alphamap_width(), size.z / terrain->alphamap_height());
    return kCraterInCells * cell;
}

bool PlowPainter::in_active_zone() {
    if (zone) return zone->is_active_and_enabled() && zone->trigger;
    // No zone given: the first one found with the plow inside, looked for a few times a second.
    if (next_scan_ > 0) return false;
    next_scan_ = kScanInterval;
    for (TriggerForTrail* z : world().find_objects_of_type<TriggerForTrail>())
        if (z->is_active_and_enabled() && z->trigger) {
            zone = z;
            return true;
        }
    return false;
}

void PlowPainter::update() {
    const float dt = world().time().delta_time;
    since_call_ += dt;
    next_scan_ -= dt;
    const engine::Vec3 here = transform().position();
    // Per frame: a frame without a physics step reads as standing still and only delays a call.
    const float forward = dt > 0 ? glm::dot(here - last_position_, transform().forward()) / dt : 0;
    last_position_ = here;
    if (since_call_ < kCallInterval || forward < min_forward_speed) return;
    if (!deformer || !deformer->terr || !in_active_zone()) return;
    since_call_ = 0;
    deformer->DestroyTerrain(here, crater_size());
}
