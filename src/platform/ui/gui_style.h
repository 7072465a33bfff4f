#pragma once
// How the GUI pass draws one kind of control: its text and its background.
#include <string>

#include "platform/core/math.h"
#include "platform/ui/text_align.h"

namespace engine {

struct GuiStyle {
    float font_size = 16;                    // real screen pixels, 1..512
    Color text_color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::upper_left;
    bool bold = false;
    bool wrap = false;                       // break lines at spaces to fit the width
    Color background{0, 0, 0, 0};            // fill of boxes and buttons; alpha 0 draws none
    Color pressed_background{0, 0, 0, 0};    // a button's fill while held
    std::string background_texture;          // drawn stretched (tinted by `background`) instead of a plain fill
    float padding = 4;                       // pixels between the edge and the text, 0..64
};

}  // namespace engine
