#pragma once
// Terrain data: a height map and a texture weight (alpha) map over a patch of
// size.x by size.z metres that starts at the object's position and runs along
// +x and +z, up to size.y metres high. Its TerrainCollider follows every
// height change.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/alpha_block.h"
#include "platform/physics/height_block.h"

namespace engine {

// How one texture-map layer looks when drawn.
struct TerrainLayer {
    std::string texture = "snow";  // a generated texture name or an image file
    Vec2 tile_size{4, 4};          // metres one repeat of the texture covers along x and z, > 0
    void describe(Fields& f);
};

class Terrain : public Component {
    ENGINE_COMPONENT(Terrain)
public:
    Terrain();
    void describe(Fields& f) override;
    void awake() override;

    Vec3 size() const { return size_; }
    void set_size(Vec3 metres);                   // each > 0
    int heightmap_width() const { return height_width_; }    // samples along x
    int heightmap_height() const { return height_length_; }  // samples along z
    void set_heightmap_resolution(int samples);   // 2..4097 per side; heights reset to 0
    int alphamap_width() const { return alpha_width_; }
    int alphamap_height() const { return alpha_length_; }
    int alphamap_layers() const { return alpha_layers_; }
    void set_alphamap_resolution(int cells, int layer_count);  // 1..4096 cells, 1..16 layers; layer 0 full

    // Blocks start at column x, row z. Cells outside the map read 0 and are
    // never written; such a block is logged once per call.
    HeightBlock get_heights(int x, int z, int width, int length) const;
    void set_heights(int x, int z, const HeightBlock& block);
    AlphaBlock get_alphamaps(int x, int z, int width, int length) const;
    void set_alphamaps(int x, int z, const AlphaBlock& block);

    float height_sample(int x, int z) const;  // 0..1, clamped to the map
    // Height of the surface above the terrain's own y at a world point, metres
    // (between samples the two triangles of the cell; clamped to the edges).
    float sample_height(Vec3 world_point) const;

    const std::vector<float>& raw_heights() const { return heights_; }  // row after row
    uint64_t heights_version() const { return heights_version_; }
    const std::vector<float>& raw_alphas() const { return alphas_; }  // row, column, layer
    uint64_t alphas_version() const { return alphas_version_; }     // changes with every texture-map write
    // Scene data, one per texture-map layer; layers past the list draw white.
    std::vector<TerrainLayer> layers;

private:
    bool clip(const char* map, int map_w, int map_l, int x, int z, int w, int l) const;
    void heights_changed();
    void reset_alphas();

    Vec3 size_{100, 20, 100};
    int height_width_ = 33, height_length_ = 33;
    std::vector<float> heights_;
    std::vector<float> scene_heights_;  // scene data, taken when the terrain wakes
    int alpha_width_ = 16, alpha_length_ = 16, alpha_layers_ = 2;
    std::vector<float> alphas_;
    uint64_t heights_version_ = 1;
    uint64_t alphas_version_ = 1;
};

}  // namespace engine
