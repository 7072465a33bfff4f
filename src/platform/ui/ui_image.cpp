#include "platform/ui/ui_image.h"

#include "platform/core/class_registry.h"
#include "platform/ui/ui_draw_list.h"

namespace engine {

ENGINE_REGISTER(UiImage);

void UiImage::describe(Fields& f) {
    UiGraphic::describe(f);
    f.field("texture", texture);
    f.field("preserve_aspect", preserve_aspect);
}

void UiImage::draw(UiDrawList& list, const Rect& gui_rect, Vec2 scale) {
    (void)scale;
    list.image(gui_rect, shown_texture(), shown_color(), preserve_aspect);
}

}  // namespace engine
