#pragma once
// The terrain's shader: up to kTerrainDrawnLayers tiled textures blended by
// the texture map's weights, lit and fogged as the scene shader lights meshes.
#include "platform/render/shaders.h"

namespace engine {

constexpr int kTerrainDrawnLayers = 8;  // two RGBA weight textures of four layers

const ShaderSource& terrain_shader();

}  // namespace engine
