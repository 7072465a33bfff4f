#pragma once
// The game's application icon: a plow truck pushing snow under a winter sky,
// drawn at the size asked for (16 to 1024 pixels) so small icons stay sharp.
#include "tools/art/image.h"

namespace art {

Image app_icon(int size);

}  // namespace art
