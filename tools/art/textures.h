#pragma once
// The game's textures, drawn by code: ground surfaces (tileable), HUD icons
// (white on transparent, tinted at draw time) and a few sprites. Every
// generator is seeded, so a name always gives the same bytes.
#include <optional>
#include <string_view>
#include <vector>

#include "tools/art/image.h"

namespace art {

// Surfaces, 256x256, tile in both directions.
Image snow_texture();
Image packed_snow_texture();    // ruts run along v (down the image)
Image road_texture();           // bare asphalt
Image asphalt_lanes_texture();  // asphalt with edge lines and a dashed centre line along v
Image grass_texture();
Image brick_texture();
Image wood_texture();
Image metal_texture();  // brushed bare metal
Image paint_texture();  // near-white painted panel, tinted by the material colour
Image dirt_texture();          // a farm track: two wheel ruts with a grass strip between, along v
Image hay_texture();           // straw wound round a bale, strands across u
Image farm_grass_texture();    // a summer meadow, brighter than "grass", with flowers
Image zebra_stripes_texture(); // wavy black stripes on white, running along v
Image cow_patches_texture();   // black patches on white
Image wood_planks_texture();   // weathered grey-brown boards along u, for barns and fences

// HUD pictograms, white strokes on transparent, laid out on a 128-pixel grid and
// drawn at `size` pixels a side.
enum class Icon {
    accelerator, brake, handbrake, steer_left, steer_right, horn, camera, pause,
    play, home, restart, next, lock, back, star,
    joystick_knob, joystick_ring, jump, attack
};
Image icon_image(Icon icon, int size = 128);
// A white rounded rectangle of `width` x `height` pixels with corners of `radius` pixels,
// made at the size a panel or button is shown.
Image rounded_panel(int width, int height, float radius);

Image siren_sprite(bool lit);  // 256x128 light bar, red/blue when lit, grey when off
Image life_box_sprite();       // 256x96 card with a heart and a bar
Image particle_sprite();       // 64x64 soft white dot
Image shadow_sprite();         // 128x128 soft black blob, for the shadow under a vehicle

// Lookup by name ("snow", "icon_pause", "siren-on", ...); nullopt if unknown.
std::optional<Image> generate_texture(std::string_view name);
// Pictures drawn from shapes (the "icon_*" ones) can be made at the size they are
// shown, so they stay sharp at any screen size; the others come at their own size.
bool drawn_at_any_size(std::string_view name);
std::optional<Image> generate_texture(std::string_view name, int width, int height);
const std::vector<std::string_view>& texture_names();

}  // namespace art
