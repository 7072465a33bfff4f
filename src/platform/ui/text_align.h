#pragma once
// Where text sits in its rectangle, by the names scene data uses:
// "upper_left", "upper_center", "upper_right", "middle_left", "middle_center",
// "middle_right", "lower_left", "lower_center", "lower_right".
#include <string_view>

#include "platform/render/font.h"

namespace engine {

enum class TextAlign {
    upper_left, upper_center, upper_right,
    middle_left, middle_center, middle_right,
    lower_left, lower_center, lower_right,
};

// False (and `out` untouched) for a name that is none of the nine.
bool parse_text_align(std::string_view name, TextAlign& out);
const char* text_align_name(TextAlign align);
// A font style for `size` pixels with this alignment.
TextStyle text_style(TextAlign align, float size, bool wrap);

}  // namespace engine
