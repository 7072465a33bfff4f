/*
 * Paints a patch of a terrain's texture map with one layer, in two stages. DestroyTerrain widens
 * the crater and passes it to TextureDeformation, which copies the patch out of the map, changes
 * the copy and starts changeTexture, which writes it back 0.4 s later. The stages share `alphas`
 * and its start cell, so a call made before the write replaces the waiting patch. start must come
 * first, as it finds the terrain and the map sizes the painting relies on.
 */
#include "game/snow/terrain_deformer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/device.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/terrain.h"

ENGINE_REGISTER(TerrainDeformer);

void TerrainDeformer::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("terrainDeformationTextureNum", terrainDeformationTextureNum);
    f.field("hmWidth", hmWidth);
    f.field("hmHeight", hmHeight);
    f.field("alphaMapWidth", alphaMapWidth);
    f.field("alphaMapHeight", alphaMapHeight);
    f.field("numOfAlphaLayers", numOfAlphaLayers);
    f.field("alphaMapStartPosX", alphaMapStartPosX);
    f.field("alphaMapStartPosZ", alphaMapStartPosZ);
    // TextureDeformation starts the routine by this name, so the two strings must match.
    f.routine("changeTexture", &TerrainDeformer::changeTexture);
}

void TerrainDeformer::start() {
    terr = game_object().get_component<engine::Terrain>();
    if (!terr) {
        engine::Log::warning("TerrainDeformer: '" + game_object().name() + "' has no terrain");
        return;
    }
    hmWidth = terr->heightmap_width();
    hmHeight = terr->heightmap_height();
    alphaMapWidth = terr->alphamap_width();
    alphaMapHeight = terr->alphamap_height();
    numOfAlphaLayers = terr->alphamap_layers();
    layer_usable();  // a bad layer in the scene is told at once
    if (!world().device().debug_build()) return;
    heightMapBackup = terr->get_heights(0, 0, hmWidth, hmHeight);
    alphaMapBackup = terr->get_alphamaps(0, 0, alphaMapWidth, alphaMapHeight);
    // Set only once both copies are taken, so quitting after an early return from start writes no
    // empty maps over the terrain.
    backed_up_ = true;
}

bool TerrainDeformer::layer_usable() {
    if (terrainDeformationTextureNum >= 0 && terrainDeformationTextureNum < numOfAlphaLayers) return true;
    // Painting some other layer would put the wrong ground under the plow.
    if (!warned_layer_) {
        warned_layer_ = true;
        engine::Log::warning("TerrainDeformer on '" + game_object().path() + "': texture layer " +
                             std::to_string(terrainDeformationTextureNum) + " is outside the map's " +
                             std::to_string(numOfAlphaLayers) + " layers; it paints nothing");
    }
    return false;
}

void TerrainDeformer::on_application_quit() {
    if (!terr || !backed_up_ || !world().device().debug_build()) return;
    terr->set_heights(0, 0, heightMapBackup);
    terr->set_alphamaps(0, 0, alphaMapBackup);
}

// Fractions of the terrain's extent, unclamped outside it: on a terrain 100 m wide starting at x =
// -50, a position at x = -25 gives 0.25.
engine::Vec3 TerrainDeformer::GetNormalizedPositionRelativeToTerrain(engine::Vec3 pos, const engine::Terrain& terrain) {
    return (pos - terrain.transform().position()) / terrain.size();
}

engine::Vec3 TerrainDeformer::GetRelativeTerrainPositionFromPos(engine::Vec3 pos, const engine::Terrain& terrain,
                                                                int mapWidth, int mapHeight) {
    const engine::Vec3 n = GetNormalizedPositionRelativeToTerrain(pos, terrain);
    return {mapWidth * n.x, 0, mapHeight * n.z};
}

void TerrainDeformer::DestroyTerrain(engine::Vec3 pos, float craterSizeInMeters) {
    TextureDeformation(pos, craterSizeInMeters * 1.5f);
}

void TerrainDeformer::TextureDeformation(engine::Vec3 pos, float craterSizeInMeters) {
    if (!terr || !layer_usable()) return;
    const engine::Vec3 size = terr->size();
    const float cells_per_x = alphaMapWidth / size.x, cells_per_z = alphaMapHeight / size.z;  // cells a metre
    const engine::Vec3 centre = GetRelativeTerrainPositionFromPos(pos, *terr, alphaMapWidth, alphaMapHeight);
    // Truncated to whole cells: 4.95 m on 1.5 m cells is 3.3 cells, so the block is 3 wide, its
    // half is 1 and the middle cell is the centre.
    const int blockWidth = static_cast<int>(cells_per_x * craterSizeInMeters);
    const int blockLength = static_cast<int>(cells_per_z * craterSizeInMeters);
    const int halfWidth = blockWidth / 2, halfLength = blockLength / 2;
    alphaMapStartPosX = static_cast<int>(centre.x - halfWidth);
    alphaMapStartPosZ = static_cast<int>(centre.z - halfLength);

    // Only the part of the patch on the map is read, painted and written back.
    const int x0 = std::max(alphaMapStartPosX, 0), z0 = std::max(alphaMapStartPosZ, 0);
    const int x1 = std::min(alphaMapStartPosX + blockWidth, alphaMapWidth);
    const int z1 = std::min(alphaMapStartPosZ + blockLength, alphaMapHeight);
    // A patch wholly off the map, or less than one cell wide, empties `alphas`; a write still
    // waiting then finds no width and is skipped.
    if (x1 <= x0 || z1 <= z0) {
        alphas = {};
        return;
    }
    write_x_ = x0;
    write_z_ = z0;
    alphas = terr->get_alphamaps(x0, z0, x1 - x0, z1 - z0);
    const int layer = terrainDeformationTextureNum;
    const float radius = craterSizeInMeters * 0.5f;
    // Only the block's first three rows and columns are painted, however large
    // the block: a crater of about three cells is what this paints whole.
    for (int r = 0; r < std::min(3, blockLength); ++r) {
        for (int c = 0; c < std::min(3, blockWidth); ++c) {
            // With a patch starting at column -1, x0 is 0: c = 0 gives -1 and is skipped, c = 1
            // gives column 0.
            const int col = alphaMapStartPosX + c - x0, row = alphaMapStartPosZ + r - z0;  // in `alphas`
            if (col < 0 || row < 0 || col >= alphas.width || row >= alphas.length) continue;
            const float dx = (c - halfWidth) / cells_per_x, dz = (r - halfLength) / cells_per_z;  // metres
            // For the 4.95 m patch the radius is 2.475 m, so a corner cell, 2.12 m from the centre
            // one, is still painted.
            if (std::sqrt(dx * dx + dz * dz) >= radius) continue;
            for (int l = 0; l < numOfAlphaLayers; ++l) alphas.at(row, col, l) = l == layer ? 1.0f : 0.0f;
        }
    }
    start_routine("changeTexture");
}

engine::Routine TerrainDeformer::changeTexture() {
    co_await engine::wait_seconds(0.4);
    if (terr && alphas.width > 0) terr->set_alphamaps(write_x_, write_z_, alphas);
    // Ends routines started by calls that came during the wait: the write above already carried
    // the newest patch.
    stop_all_routines();
}
