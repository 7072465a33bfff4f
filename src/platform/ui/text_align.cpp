/*
 * Converts text alignments between their scene-data names, the enum and the separate horizontal
 * and vertical settings of a TextStyle, relying on the enum's numeric order.
 */
#include "platform/ui/text_align.h"

#include <array>

namespace engine {

namespace {
// Must list the names in the order of TextAlign, since positions are cast to and from it.
constexpr std::array<const char*, 9> kNames = {
    "upper_left", "upper_center", "upper_right",
    "middle_left", "middle_center", "middle_right",
    "lower_left", "lower_center", "lower_right",
};
}  // namespace

bool parse_text_align(std::string_view name, TextAlign& out) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) {
            out = static_cast<TextAlign>(i);
            return true;
        }
    return false;
}

const char* text_align_name(TextAlign align) { return kNames[static_cast<size_t>(align)]; }

TextStyle text_style(TextAlign align, float size, bool wrap) {
    const int i = static_cast<int>(align);
    TextStyle s;
    s.size = size;
    s.wrap = wrap;
    // The enum runs row by row, three to a row: middle_right is 5, so 5 % 3 = 2 is right and 5 / 3
    // = 1 is middle.
    s.align = static_cast<HAlign>(i % 3);   // left, center, right
    s.valign = static_cast<VAlign>(i / 3);  // top, middle, bottom
    return s;
}

}  // namespace engine
