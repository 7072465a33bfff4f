/*
 * Hands the text to the draw list with its size in real pixels and its alignment parsed from a
 * name. The name is parsed at each draw, so a change shows at once, but only start() warns about
 * an unknown one.
 */
#include "platform/ui/ui_text.h"

#include <algorithm>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/ui_draw_list.h"

namespace engine {

ENGINE_REGISTER(UiText);

void UiText::describe(Fields& f) {
    UiGraphic::describe(f);
    f.field("text", text);
    f.field("font_size", font_size);
    f.field("alignment", alignment);
    f.field("bold", bold);
    f.field("wrap", wrap);
}

void UiText::start() {
    TextAlign a;
    if (!parse_text_align(alignment, a))
        Log::warning("UiText on '" + game_object().path() + "': unknown alignment '" + alignment +
                     "' (expected upper_left .. lower_right); using upper_left");
}

TextAlign UiText::align() const {
    TextAlign a = TextAlign::upper_left;
    parse_text_align(alignment, a);
    return a;
}

void UiText::draw(UiDrawList& list, const Rect& gui_rect, Vec2 scale) {
    // Limits apply after scaling: 24 at scale 1.5 gives 36 pixels, while 400 would give 600 and is
    // cut to 512.
    const float size = std::clamp(font_size * scale.y, 1.0f, 512.0f);
    list.text(gui_rect, text, text_style(align(), size, wrap), bold, shown_color());
}

}  // namespace engine
