#pragma once
// Font files asked of fontconfig: by family, or by a character they must
// draw. Every answer is empty when fontconfig cannot be loaded, so callers
// keep their own folder search as the last word.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class FontFinder {
public:
    // The file fontconfig picks for `family` (its nearest if that family is
    // not installed).
    static std::string match(std::string_view family, bool bold);
    // A file with a glyph for `codepoint`, the fonts nearest `family` tried
    // first; empty when no installed font has one.
    static std::string covering(uint32_t codepoint, std::string_view family, bool bold);
    // False, with one warning, when fontconfig is missing.
    static bool available();
};

}  // namespace engine
