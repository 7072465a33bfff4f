/*
 * Draws a rounded fill when there is a corner radius and no texture to show, and otherwise passes
 * the texture name, even an empty one, to the draw list.
 */
#include "platform/ui/ui_image.h"

#include <algorithm>

#include "platform/core/class_registry.h"
#include "platform/ui/ui_draw_list.h"

namespace engine {

ENGINE_REGISTER(UiImage);

void UiImage::describe(Fields& f) {
    UiGraphic::describe(f);
    f.field("texture", texture);
    f.field("preserve_aspect", preserve_aspect);
    f.field("corner_radius", corner_radius);
}

void UiImage::draw(UiDrawList& list, const Rect& gui_rect, Vec2 scale) {
    if (corner_radius > 0 && shown_texture().empty()) {
        // The smaller axis scale keeps the corners circular: radius 10 at scale (2, 1.5) gives 15
        // pixels.
        list.rounded(gui_rect, corner_radius * std::min(scale.x, scale.y), shown_color());
        return;
    }
    list.image(gui_rect, shown_texture(), shown_color(), preserve_aspect);
}

}  // namespace engine
