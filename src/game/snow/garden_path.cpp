/*
 * Shapes a terrain around a polyline by editing its texture weights and then its heights. Both
 * passes walk a whole map, turn each cell into a world position and ask `distance_to_path` how far
 * it lies from the line, so paint and mounds share one outline. A layer out of range skips the
 * painting only; the mounds are still raised.
 */
#include "game/snow/garden_path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/terrain.h"

ENGINE_REGISTER(GardenPath);

namespace {
// The projection is clamped to the segment, so a point beyond an end measures to that end: from
// (13, 4) to the segment (0, 0)-(10, 0), t is 1.3, clamped to 1, and the distance is 5. Two equal
// points give t = 0 instead of a division by zero.
float segment_distance(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
    const engine::Vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

float smoothstep(float e0, float e1, float x) {
    // An empty range becomes a hard step, so an `edge` of 0 gives a sharp border without dividing
    // by zero.
    if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

void GardenPath::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("points", points);
    f.field("closed", closed);
    f.field("width", width);
    f.field("edge", edge);
    f.field("layer", layer);
    f.field("mound_height", mound_height);
    f.field("mound_width", mound_width);
}

void GardenPath::awake() {
    engine::Terrain* terrain = game_object().get_component<engine::Terrain>();
    // Written as a negated test so that a NaN width is refused too.
    if (!terrain || points.size() < 2 || !(width > 0)) {
        engine::Log::warning("GardenPath on '" + game_object().path() +
                             "' needs a Terrain, two points or more and a width above 0; nothing painted");
        return;
    }
    paint_layer(*terrain);
    raise_mounds(*terrain);
}

float GardenPath::distance_to_path(engine::Vec3 world_point) const {
    const engine::Vec2 p{world_point.x, world_point.z};
    float best = std::numeric_limits<float>::max();
    const size_t n = points.size();
    // Four points give three segments when open and four when closed, the last wrapping from point
    // 3 to point 0.
    for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        const engine::Vec3 a = points[i], b = points[(i + 1) % n];
        best = std::min(best, segment_distance(p, {a.x, a.z}, {b.x, b.z}));
    }
    return best;
}

void GardenPath::paint_layer(engine::Terrain& terrain) const {
    const int w = terrain.alphamap_width(), l = terrain.alphamap_height(), layers = terrain.alphamap_layers();
    if (layer < 0 || layer >= layers) {
        engine::Log::warning("GardenPath on '" + game_object().path() + "': layer " + std::to_string(layer) +
                             " is not one of the terrain's " + std::to_string(layers));
        return;
    }
    const engine::Vec3 origin = terrain.transform().position(), size = terrain.size();
    engine::AlphaBlock map = terrain.get_alphamaps(0, 0, w, l);
    // With the default width 6 and edge 1.5, the weight is full up to 2.25 m from the line, one
    // half at 3 m and zero from 3.75 m.
    const float half = width * 0.5f;
    for (int z = 0; z < l; ++z)
        for (int x = 0; x < w; ++x) {
            const engine::Vec3 centre = origin + engine::Vec3((x + 0.5f) * size.x / w, 0, (z + 0.5f) * size.z / l);
            // Full path up to half an edge inside its side, none half an edge outside.
            const float on_path = 1.0f - smoothstep(half - edge * 0.5f, half + edge * 0.5f, distance_to_path(centre));
            if (on_path <= 0) continue;
            // Old weights shrink by the share the path takes, so a sum of 1 stays 1: 0.6 and 0.4
            // at half strength become 0.3 and 0.7 when the second is the path layer.
            for (int k = 0; k < layers; ++k)
                map.at(z, x, k) = map.at(z, x, k) * (1.0f - on_path) + (k == layer ? on_path : 0.0f);
        }
    terrain.set_alphamaps(0, 0, map);
}

void GardenPath::raise_mounds(engine::Terrain& terrain) const {
    if (!(mound_height > 0) || !(mound_width > 0)) return;
    const int w = terrain.heightmap_width(), l = terrain.heightmap_height();
    const engine::Vec3 origin = terrain.transform().position(), size = terrain.size();
    engine::HeightBlock heights = terrain.get_heights(0, 0, w, l);
    const float half = width * 0.5f;
    for (int z = 0; z < l; ++z)
        for (int x = 0; x < w; ++x) {
            // Height samples sit on the terrain's borders, hence w - 1 intervals, while texture
            // cells are taken at their centres.
            const engine::Vec3 sample = origin + engine::Vec3(x * size.x / (w - 1), 0, z * size.z / (l - 1));
            const float t = (distance_to_path(sample) - half) / mound_width;  // 0 at the path's side, 1 at the foot
            if (t <= 0 || t >= 1) continue;
            const float bump = std::pow(std::sin(std::numbers::pi_v<float> * t), 2.0f);  // soft at both feet
            // Heights are fractions of the terrain's height, so metres are divided by size.y.
            // Adding keeps the existing relief under the mound.
            heights.at(z, x) += mound_height * bump / size.y;
        }
    terrain.set_heights(0, 0, heights);
}
