/*
 * Answers font questions by building a fontconfig pattern from family, weight and upright slant,
 * then letting the configuration rewrite it. Asking by family takes the single best match, while
 * asking by character walks a sorted list until one file qualifies. Both go through one shared
 * configuration and accept only fonts whose format the rasterizer can read, and any failure along
 * the way comes back as an empty path.
 */
#include "platform/render/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <memory>

#include "platform/core/log.h"
#include "platform/syslibs/system_library.h"

namespace engine {

namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

// Null when the library is absent and also when loading fails, so callers test this pointer rather
// than available(). The first outcome is kept for good, and callers borrow the configuration
// without destroying it.
FcConfig* config() {
    // Loaded once: reading the configuration and the font cache takes a few milliseconds.
    static FcConfig* const loaded = FontFinder::available() ? FcInitLoadConfigAndFonts() : nullptr;
    return loaded;
}

Pattern request(std::string_view family, bool bold) {
    Pattern p(FcPatternCreate());
    // A string_view need not end in a null byte, which fontconfig expects; the pattern keeps its
    // own copy of the name.
    const std::string name(family);
    FcPatternAddString(p.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(p.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(p.get(), FC_SLANT, FC_SLANT_ROMAN);
    return p;
}

// Configuration rules run first, then defaults fill in what is still unset; matching and sorting
// both expect a pattern prepared this way.
void substitute(FcConfig* c, FcPattern* p) {
    FcConfigSubstitute(c, p, FcMatchPattern);
    FcDefaultSubstitute(p);
}

// stb_truetype reads TrueType and OpenType outlines, not bitmap or Type 1 fonts.
bool readable(const FcPattern* p) {
    FcChar8* format = nullptr;
    if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch || !format) return false;
    const std::string_view f(reinterpret_cast<const char*>(format));
    return f == "TrueType" || f == "CFF";
}

std::string file_of(const FcPattern* p) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch || !file) return {};
    return reinterpret_cast<const char*>(file);
}

}  // namespace

bool FontFinder::available() {
    static const bool loaded = [] {
        std::string why;
        if (fontconfig_library_available(why)) return true;
        Log::warning("font: " + why + "; fonts are looked for in the usual folders only");
        return false;
    }();
    return loaded;
}

std::string FontFinder::match(std::string_view family, bool bold) {
    FcConfig* c = config();
    if (!c) return {};
    Pattern p = request(family, bold);
    substitute(c, p.get());
    FcResult result = FcResultNoMatch;
    Pattern found(FcFontMatch(c, p.get(), &result));
    return found && readable(found.get()) ? file_of(found.get()) : std::string();
}

std::string FontFinder::covering(uint32_t codepoint, std::string_view family, bool bold) {
    FcConfig* c = config();
    if (!c) return {};
    Pattern p = request(family, bold);
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, codepoint);
    FcPatternAddCharSet(p.get(), FC_CHARSET, wanted);
    // The pattern holds its own reference to the set, so this drops only the local one.
    FcCharSetDestroy(wanted);
    substitute(c, p.get());
    FcResult result = FcResultNoMatch;
    // The sorted list, not the one match: a match may be the nearest family
    // without the character.
    FcFontSet* fonts = FcFontSort(c, p.get(), FcFalse, nullptr, &result);
    if (!fonts) return {};
    std::string file;
    // The list is untrimmed (FcFalse), so a readable font stays in it even when an earlier
    // unreadable one covers the same characters.
    for (int i = 0; i < fonts->nfont && file.empty(); ++i) {
        FcCharSet* has = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch) continue;
        if (FcCharSetHasChar(has, codepoint) && readable(fonts->fonts[i])) file = file_of(fonts->fonts[i]);
    }
    FcFontSetDestroy(fonts);
    return file;
}

}  // namespace engine
