#pragma once
// The layout of one UI object: where its rectangle sits inside its parent's.
//
// Layout values use screen conventions: (0, 0) is the bottom-left corner of
// the parent rectangle, y up. Lengths are design pixels of the canvas's
// 800 x 480 design screen; the canvas scale turns them into real pixels.
//
// The anchors pick two points of the parent (0..1 of its width and height).
// On an axis where they meet, `size` is the object's size and `position` the
// offset of its pivot from the anchor point. Where they differ, the object
// stretches between them: `size` is added to the stretched span (so -20
// leaves a 10 px margin on each side) and `position` shifts it.
// The transform's local scale (x, y) scales the rectangle about its pivot,
// children included (a progress bar grows by its scale x); the transform's
// position and rotation play no part.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/rect.h"

namespace engine {

class UiRect : public Component {
    ENGINE_COMPONENT(UiRect)
public:
    Vec2 anchor_min{0.5f, 0.5f};  // 0..1 of the parent rectangle
    Vec2 anchor_max{0.5f, 0.5f};  // 0..1 of the parent rectangle
    Vec2 pivot{0.5f, 0.5f};       // 0..1 of this rectangle
    Vec2 position{0, 0};          // design pixels, pivot from the anchor point
    Vec2 size{100, 100};          // design pixels (extra span when stretched)

    void describe(Fields& f) override;

    // Screen pixels, bottom-left origin, y up.
    Rect screen_rect() const;
    // Screen pixels, top-left origin, y down (what the GUI pass and the UI batch use).
    Rect gui_rect() const;

    // This rectangle inside `parent` (screen pixels, bottom-left origin) when
    // one design pixel is `scale` real pixels; the object's own local scale applied.
    Rect layout(const Rect& parent, Vec2 scale) const;

    // Rectangle and design-pixel scale of any object below a canvas: an object
    // without a UiRect fills its parent. False (and the whole screen) when no
    // canvas is above it.
    static bool resolve(const GameObject& object, Rect& screen_rect, Vec2& scale);
    // The scale the children of `object` lay out with.
    static Vec2 scale_below(const GameObject& object, Vec2 scale);

    static Rect to_gui(const Rect& screen_rect, float screen_height) {
        return {screen_rect.x, screen_height - screen_rect.y - screen_rect.h, screen_rect.w, screen_rect.h};
    }
    static Rect to_screen(const Rect& gui_rect, float screen_height) { return to_gui(gui_rect, screen_height); }
};

}  // namespace engine
