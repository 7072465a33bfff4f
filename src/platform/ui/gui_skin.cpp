#include "platform/ui/gui_skin.h"

namespace engine {

namespace {
GuiSkin make_default() {
    GuiSkin s;
    s.box.alignment = TextAlign::upper_center;
    s.box.background = {0.08f, 0.09f, 0.11f, 0.75f};
    s.label.wrap = true;
    s.button.alignment = TextAlign::middle_center;
    s.button.background = {0.22f, 0.24f, 0.28f, 0.9f};
    s.button.pressed_background = {0.38f, 0.41f, 0.47f, 0.95f};
    return s;
}
}  // namespace

const GuiSkin& GuiSkin::default_skin() {
    static const GuiSkin skin = make_default();
    return skin;
}

}  // namespace engine
