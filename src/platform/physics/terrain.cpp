/*
 * Holds height samples and texture weights as flat row-by-row arrays and serves block reads, block
 * writes and interpolated heights from them. Heights from scene data wait in a separate list until
 * awake(), because setting the resolution wipes the live map. Changes to size or heights end in
 * heights_changed(), which raises a version and tells the colliders on the object; texture weights
 * only raise a version of their own.
 */
#include "platform/physics/terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/described_field.h"
#include "platform/physics/terrain_collider.h"

namespace engine {

ENGINE_REGISTER(Terrain);

void TerrainLayer::describe(Fields& f) {
    f.field("texture", texture);
    f.field("tile_size", tile_size);
}

Terrain::Terrain() {
    heights_.assign(static_cast<size_t>(height_width_) * height_length_, 0.0f);
    reset_alphas();
}

void Terrain::reset_alphas() {
    alphas_.assign(static_cast<size_t>(alpha_width_) * alpha_length_ * alpha_layers_, 0.0f);
    // Steps from cell to cell, landing on layer 0 of each: with 2 layers, indices 0, 2, 4 and so
    // on become 1.
    for (size_t i = 0; i < alphas_.size(); i += alpha_layers_) alphas_[i] = 1;
    ++alphas_version_;
}

void Terrain::describe(Fields& f) {
    Component::describe(f);
    described_field<Vec3>(f, "size", [&] { return size_; }, [&](Vec3 v) { set_size(v); });
    described_field<int>(f, "heightmap_resolution", [&] { return height_width_; },
                         [&](int v) { set_heightmap_resolution(v); });
    described_field<int>(f, "alphamap_resolution", [&] { return alpha_width_; },
                         [&](int v) { set_alphamap_resolution(v, alpha_layers_); });
    described_field<int>(f, "alpha_layers", [&] { return alpha_layers_; },
                         [&](int v) { set_alphamap_resolution(alpha_width_, v); });
    // Row after row of 0..1 samples; heightmap_resolution² of them.
    f.field("heights", scene_heights_);
    f.field("layers", layers);
}

void Terrain::awake() {
    if (scene_heights_.empty()) return;
    // Compared with the resolution in force at waking: a 33 by 33 map needs exactly 1089 values,
    // and a list of another length is not used even in part.
    if (scene_heights_.size() != heights_.size()) {
        Log::error("Terrain on '" + game_object().path() + "': " + std::to_string(scene_heights_.size()) +
                   " heights do not fill a " + std::to_string(height_width_) + "x" +
                   std::to_string(height_length_) + " height map; the terrain stays flat");
    } else {
        for (size_t i = 0; i < heights_.size(); ++i)
            heights_[i] = std::isfinite(scene_heights_[i]) ? std::clamp(scene_heights_[i], 0.0f, 1.0f) : 0.0f;
        heights_changed();
    }
    scene_heights_.clear();
}

void Terrain::set_size(Vec3 metres) {
    // NaN fails every comparison, so the negated test rejects it; positive infinity passes those
    // and is caught by the sum.
    if (!(metres.x > 0 && metres.y > 0 && metres.z > 0) || !std::isfinite(metres.x + metres.y + metres.z)) {
        Log::error("Terrain on '" + game_object().path() + "': size must be above zero on every axis");
        return;
    }
    size_ = metres;
    heights_changed();
}

void Terrain::set_heightmap_resolution(int samples) {
    // Two samples a side is the least that makes a whole cell, which sample_height() needs to
    // interpolate in.
    if (samples < 2 || samples > 4097) {
        Log::error("Terrain on '" + game_object().path() + "': height map resolution " +
                   std::to_string(samples) + " is outside 2..4097");
        return;
    }
    height_width_ = height_length_ = samples;
    heights_.assign(static_cast<size_t>(samples) * samples, 0.0f);
    heights_changed();
}

void Terrain::set_alphamap_resolution(int cells, int layer_count) {
    if (cells < 1 || cells > 4096 || layer_count < 1 || layer_count > 16) {
        Log::error("Terrain on '" + game_object().path() +
                   "': texture map " + std::to_string(cells) + " cells by " + std::to_string(layer_count) +
                   " layers is outside 1..4096 by 1..16");
        return;
    }
    alpha_width_ = alpha_length_ = cells;
    alpha_layers_ = layer_count;
    reset_alphas();
}

// Reports only: it trims nothing and the callers ignore its result, so each keeps its own bounds
// test per cell. For example, x 30 with width 5 reaches 35 on a 33-wide map and is logged.
bool Terrain::clip(const char* map, int map_w, int map_l, int x, int z, int w, int l) const {
    if (x >= 0 && z >= 0 && w >= 0 && l >= 0 && x + w <= map_w && z + l <= map_l) return false;
    Log::warning("Terrain on '" + game_object().path() + "': " + map + " block at (" + std::to_string(x) +
                 ", " + std::to_string(z) + ") of " + std::to_string(w) + "x" + std::to_string(l) +
                 " reaches past the " + std::to_string(map_w) + "x" + std::to_string(map_l) +
                 " map; cells outside are left alone");
    return true;
}

HeightBlock Terrain::get_heights(int x, int z, int width, int length) const {
    clip("height", height_width_, height_length_, x, z, width, length);
    HeightBlock block(std::max(width, 0), std::max(length, 0));
    for (int r = 0; r < block.length; ++r)
        for (int c = 0; c < block.width; ++c) {
            const int mx = x + c, mz = z + r;
            if (mx >= 0 && mz >= 0 && mx < height_width_ && mz < height_length_)
                block.at(r, c) = heights_[static_cast<size_t>(mz) * height_width_ + mx];
        }
    return block;
}

void Terrain::set_heights(int x, int z, const HeightBlock& block) {
    // Checked before the loops read the block by its stated size. A negative side counts as 0, so
    // such a block must hold no values.
    if (block.values.size() != static_cast<size_t>(std::max(block.width, 0)) * std::max(block.length, 0)) {
        Log::warning("Terrain on '" + game_object().path() + "': a height block's values do not match its size");
        return;
    }
    clip("height", height_width_, height_length_, x, z, block.width, block.length);
    for (int r = 0; r < block.length; ++r)
        for (int c = 0; c < block.width; ++c) {
            const int mx = x + c, mz = z + r;
            // A value that is not finite leaves the old height in place, whereas awake() turns it
            // into 0.
            const float v = block.at(r, c);
            if (mx >= 0 && mz >= 0 && mx < height_width_ && mz < height_length_ && std::isfinite(v))
                heights_[static_cast<size_t>(mz) * height_width_ + mx] = std::clamp(v, 0.0f, 1.0f);
        }
    // Runs once after the whole block, not per sample, so the colliders are told a single time per
    // call.
    heights_changed();
}

AlphaBlock Terrain::get_alphamaps(int x, int z, int width, int length) const {
    clip("texture", alpha_width_, alpha_length_, x, z, width, length);
    AlphaBlock block(std::max(width, 0), std::max(length, 0), alpha_layers_);
    for (int r = 0; r < block.length; ++r)
        for (int c = 0; c < block.width; ++c) {
            const int mx = x + c, mz = z + r;
            if (mx < 0 || mz < 0 || mx >= alpha_width_ || mz >= alpha_length_) continue;
            // A cell's layers lie side by side. With 16 cells a row and 2 layers, layer 1 of the
            // cell at column 3, row 1 is at (1 * 16 + 3) * 2 + 1 = 39.
            for (int k = 0; k < alpha_layers_; ++k)
                block.at(r, c, k) = alphas_[(static_cast<size_t>(mz) * alpha_width_ + mx) * alpha_layers_ + k];
        }
    return block;
}

void Terrain::set_alphamaps(int x, int z, const AlphaBlock& block) {
    if (block.layers != alpha_layers_ ||
        block.values.size() != static_cast<size_t>(std::max(block.width, 0)) * std::max(block.length, 0) * std::max(block.layers, 0)) {
        Log::warning("Terrain on '" + game_object().path() + "': a texture block of " +
                     std::to_string(block.layers) + " layers does not fit the map's " +
                     std::to_string(alpha_layers_));
        return;
    }
    clip("texture", alpha_width_, alpha_length_, x, z, block.width, block.length);
    for (int r = 0; r < block.length; ++r)
        for (int c = 0; c < block.width; ++c) {
            const int mx = x + c, mz = z + r;
            if (mx < 0 || mz < 0 || mx >= alpha_width_ || mz >= alpha_length_) continue;
            for (int k = 0; k < alpha_layers_; ++k)
                alphas_[(static_cast<size_t>(mz) * alpha_width_ + mx) * alpha_layers_ + k] = block.at(r, c, k);
        }
    ++alphas_version_;
}

float Terrain::height_sample(int x, int z) const {
    x = std::clamp(x, 0, height_width_ - 1);
    z = std::clamp(z, 0, height_length_ - 1);
    return heights_[static_cast<size_t>(z) * height_width_ + x];
}

// Subtracts only the object's position, so its rotation and scale play no part.
float Terrain::sample_height(Vec3 world_point) const {
    const Vec3 local = world_point - transform().position();
    const float fx = std::clamp(local.x / size_.x, 0.0f, 1.0f) * static_cast<float>(height_width_ - 1);
    const float fz = std::clamp(local.z / size_.z, 0.0f, 1.0f) * static_cast<float>(height_length_ - 1);
    // The last sample has no cell beyond it, so the far edge belongs to the cell before. With 33
    // samples over 100 m, local x 50 gives fx 16, while x 100 gives fx 32, cell 31 and u 1.
    const int x = std::min(static_cast<int>(fx), height_width_ - 2);
    const int z = std::min(static_cast<int>(fz), height_length_ - 2);
    // Example: u 0.25 and v 0.75 with h00 0.1, h01 0.3 and h11 0.5 fall in the triangle without
    // h10, giving 0.1 + 0.25 * 0.2 + 0.75 * 0.2 = 0.3, or 6 m at size.y 20. On the diagonal both
    // formulas agree, so the surface has no step there.
    const float u = fx - static_cast<float>(x), v = fz - static_cast<float>(z);
    const float h00 = height_sample(x, z), h10 = height_sample(x + 1, z);
    const float h01 = height_sample(x, z + 1), h11 = height_sample(x + 1, z + 1);
    // The cell's diagonal runs from (x, z) to (x + 1, z + 1), as the collider's does.
    const float h = v >= u ? h00 + u * (h11 - h01) + v * (h01 - h00) : h00 + u * (h10 - h00) + v * (h11 - h10);
    return h * size_.y;
}

// The new size or samples must be stored before this runs, because the colliders are told at once.
void Terrain::heights_changed() {
    ++heights_version_;
    for (TerrainCollider* c : game_object().get_components<TerrainCollider>()) c->terrain_changed();
}

}  // namespace engine
