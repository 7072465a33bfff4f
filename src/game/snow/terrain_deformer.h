#pragma once
// Repaints a patch of its terrain's texture map with one layer around a world
// position. Debug builds keep the height and texture maps as they were at the
// start and put them back when the application quits.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/physics/alpha_block.h"
#include "platform/physics/height_block.h"

namespace engine {
class Terrain;
}

class TerrainDeformer : public engine::Behaviour {
    ENGINE_COMPONENT(TerrainDeformer)
public:
    int terrainDeformationTextureNum = 1;  // the layer painted, 0..layers-1
    engine::Terrain* terr = nullptr;
    int hmWidth = 0, hmHeight = 0;
    int alphaMapWidth = 0, alphaMapHeight = 0;
    int numOfAlphaLayers = 0;
    engine::HeightBlock heightMapBackup;
    engine::AlphaBlock alphaMapBackup;
    int alphaMapStartPosX = 0, alphaMapStartPosZ = 0;  // start cell of the patch, may lie off the map
    engine::AlphaBlock alphas;                          // the patch, clipped to the map

    void describe(engine::Fields& f) override;
    void start() override;
    void on_application_quit() override;

    void DestroyTerrain(engine::Vec3 pos, float craterSizeInMeters);
    void TextureDeformation(engine::Vec3 pos, float craterSizeInMeters);
    static engine::Vec3 GetNormalizedPositionRelativeToTerrain(engine::Vec3 pos, const engine::Terrain& terrain);
    static engine::Vec3 GetRelativeTerrainPositionFromPos(engine::Vec3 pos, const engine::Terrain& terrain, int mapWidth,
                                                          int mapHeight);
    engine::Routine changeTexture();

private:
    // False, warning once, when the layer is not one of the map's.
    bool layer_usable();
    bool warned_layer_ = false;
    int write_x_ = 0, write_z_ = 0;  // where `alphas` goes back: the patch's start inside the map
    bool backed_up_ = false;
};
