#pragma once
// House adverts for the studio's sibling games, shown by the simulated advert
// networks: a full-screen picture and a banner strip per game. The titles are
// drawn as text over them by the game.
#include "tools/art/image.h"

namespace art {

constexpr int kHouseAdverts = 3;  // 0 lap race, 1 boat, 2 animal rider

Image house_advert_image(int which);  // 512x288; `which` wraps round
Image house_banner_image(int which);  // 512x64

}  // namespace art
