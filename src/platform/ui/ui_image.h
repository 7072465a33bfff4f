#pragma once
// A picture (a texture by name) or, without one, a solid colour, stretched
// over the object's rectangle.
#include <string>

#include "platform/ui/ui_graphic.h"

namespace engine {

class UiImage : public UiGraphic {
    ENGINE_COMPONENT(UiImage)
public:
    std::string texture;          // generated name or image file; empty draws `color` solid
    bool preserve_aspect = false;  // fit the whole picture inside, centred, instead of stretching
    float corner_radius = 0;       // design pixels, 0..; a solid colour with round corners, made at its shown size

    void describe(Fields& f) override;
    void draw(UiDrawList& list, const Rect& gui_rect, Vec2 scale) override;

    // A button's sprite for its state; empty shows `texture` again.
    void set_sprite_override(const std::string& name) { sprite_override_ = name; }
    // The texture drawn now.
    const std::string& shown_texture() const { return sprite_override_.empty() ? texture : sprite_override_; }

private:
    std::string sprite_override_;
};

}  // namespace engine
