#pragma once
// The games' application icons, drawn at the size asked for (16 to 1024
// pixels) so small icons stay sharp: "snowplow" a plow truck pushing snow
// under a winter sky, "farmtransport" a livestock truck with a cow on a meadow.
#include <optional>
#include <string_view>

#include "tools/art/image.h"

namespace art {

Image app_icon(int size);  // the snow game's
std::optional<Image> app_icon(std::string_view name, int size);

}  // namespace art
