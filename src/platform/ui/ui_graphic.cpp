/*
 * Registers the colour and pointer flag as fields, and multiplies colour by state tint channel by
 * channel, alpha included.
 */
#include "platform/ui/ui_graphic.h"

namespace engine {

void UiGraphic::describe(Fields& f) {
    Component::describe(f);
    f.field("color", color);
    f.field("raycast_target", raycast_target);
}

Color UiGraphic::shown_color() const {
    return {color.r * state_tint_.r, color.g * state_tint_.g, color.b * state_tint_.b, color.a * state_tint_.a};
}

}  // namespace engine
