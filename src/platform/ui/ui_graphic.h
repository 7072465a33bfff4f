#pragma once
// Something a canvas draws on its object's rectangle (an image, a text) and
// that can catch the pointer for the nearest button or pointer-event widget
// at or above it.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/render/rect.h"

namespace engine {

class UiDrawList;

class UiGraphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycast_target = true;  // catches the pointer (blocking what lies under it)

    void describe(Fields& f) override;

    // Multiplies `color`; a button shows its state through it.
    void set_state_tint(const Color& tint) { state_tint_ = tint; }
    const Color& state_tint() const { return state_tint_; }
    Color shown_color() const;

    // `gui_rect`: real pixels, top-left origin; `scale`: real pixels per design pixel.
    virtual void draw(UiDrawList& list, const Rect& gui_rect, Vec2 scale) = 0;

private:
    Color state_tint_{1, 1, 1, 1};
};

}  // namespace engine
