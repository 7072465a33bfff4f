#pragma once
// An axis-aligned rectangle: screen pixels for the UI, or normalised 0..1
// fractions of the window for camera viewports.
namespace engine {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    constexpr bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
