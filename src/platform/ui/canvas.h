#pragma once
// The root of a UI tree: maps the 800 x 480 design screen onto the real
// screen with one uniform scale, so a layout made for the design screen fits
// any landscape window (anchors keep corner widgets in their corners).
// Canvases draw in `sort_order`, lowest first; the highest gets the pointer first.
// A canvas below another canvas is part of the outer one's tree and its own
// settings are not used.
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

enum class CanvasScaleMode {
    smaller,  // the smaller of width / 800 and height / 480: the design screen always fits
    match,    // blends the width and height ratios by `match`
};

class Canvas : public Component {
    ENGINE_COMPONENT(Canvas)
public:
    int sort_order = 0;
    std::string scale_mode = "smaller";   // "smaller" or "match"
    float match = 0;                      // 0 follows the width .. 1 the height; "match" only
    Vec2 reference_size{800, 480};        // design screen, pixels, each 1..16384

    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;
    void start() override;

    // Real pixels per design pixel on the current screen.
    float scale_factor() const;
    // The screen measured in design pixels.
    Vec2 design_size() const;
    // No canvas above this one.
    bool is_root() const;

    // The blend "match" uses is geometric, so halfway between a 2x wide and
    // a 1x high ratio is 1.41x, not 1.5x.
    static float scale_for(Vec2 screen, Vec2 reference, CanvasScaleMode mode, float blend);
    CanvasScaleMode mode() const;
};

}  // namespace engine
