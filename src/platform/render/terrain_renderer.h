#pragma once
// Draws the Terrain on the same object: a mesh from its height map (rebuilt
// when the heights change) textured by its layers, blended per cell by its
// texture map (uploaded again when the map changes). Headless it draws
// nothing; the mesh and weight pictures can still be built for tests.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/mesh_data.h"
#include "platform/render/renderer.h"
#include "tools/art/image.h"

namespace engine {

class Terrain;

class TerrainRenderer : public Component {
    ENGINE_COMPONENT(TerrainRenderer)
public:
    TerrainRenderer();
    ~TerrainRenderer() override;

    int layer = 0;  // 0..31, matched against Camera::culling_mask

    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    // The terrain's surface in its own space (origin at its corner), metres;
    // uv 0..1 over the whole terrain.
    static MeshData build_mesh(const Terrain& terrain);
    // The texture map as pictures of four layers each (r, g, b, a: layers
    // 4k..4k+3), one pixel a cell, row z at picture row z; always two pictures.
    static std::vector<art::Image> weight_images(const Terrain& terrain);

private:
    class Pass;
    std::unique_ptr<Pass> pass_;
};

}  // namespace engine
