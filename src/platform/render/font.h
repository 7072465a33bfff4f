#pragma once
// A font baked into one atlas picture. Measuring and layout need no GL, so
// headless runs lay out menus exactly as the window would; the GPU copy of
// the atlas is made on first draw.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/rect.h"
#include "tools/art/image.h"

namespace engine {

class GpuTexture;

enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };

struct TextStyle {
    float size = 24.0f;  // pixels from one baseline to the next at line_spacing 1, 1..512
    HAlign align = HAlign::left;
    VAlign valign = VAlign::top;
    bool wrap = false;           // break lines at spaces to fit the rectangle's width
    float line_spacing = 1.0f;   // multiple of the font's line height, 0.5..4
};

struct GlyphQuad {
    Rect screen;  // pixels, top-left origin, y down
    Rect uv;      // 0..1 in the atlas, y down
};

// Characters outside the atlas (Greek, Cyrillic, CJK...) are baked into it
// on first use, from this font when it has them, else from a fallback font;
// only what no font has shows as '?'. The glyph cache fills in const calls,
// so a font is used from one thread at a time.
class Font {
public:
    // The file of a font that has a glyph for the codepoint; empty if none.
    using FallbackFinder = std::function<std::string(uint32_t codepoint)>;
    struct TrueType;  // one font file read by stb_truetype

    // nullptr (with a logged error naming the file) when unreadable or not a font.
    static std::unique_ptr<Font> from_file(const std::string& path, float bake_pixels = 48.0f);
    // A blocky font drawn from built-in data; always works.
    static std::unique_ptr<Font> built_in();
    // DejaVu Sans (Bold) from the usual font folders, else fontconfig's
    // nearest font, else the built-in font with one warning; fontconfig finds
    // the fallbacks.
    static std::unique_ptr<Font> load_default(bool bold = false);
    static std::vector<std::string> font_folders();
    // First existing file called `file_name` in the font folders; empty if none.
    static std::string find_font_file(std::string_view file_name);

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    float line_height(float size) const;
    float ascent(float size) const;  // baseline below the line's top, pixels
    // Width of the widest line ('\n' splits lines), pixels.
    float measure_width(std::string_view text, float size) const;
    // Size of the laid-out block; `wrap_width` only matters when style.wrap.
    Vec2 measure(std::string_view text, const TextStyle& style, float wrap_width = 0) const;
    // Appends a quad per visible glyph placed inside `box`; returns the
    // bounds of the laid-out text.
    Rect layout(std::string_view text, const Rect& box, const TextStyle& style, std::vector<GlyphQuad>& out) const;
    // `style` if the text fits the box's width (and, wrapped, its height);
    // else whichever is larger: the size at which it fits on one line, or
    // wrapped at spaces inside the whole box.
    TextStyle fit(std::string_view text, const Rect& box, const TextStyle& style) const;
    // Where characters this font lacks come from; none by default.
    void set_fallback(FallbackFinder finder) { fallback_ = std::move(finder); }
    // The font files the fallback glyphs came from, in the order first used.
    std::vector<std::string> fallback_sources() const;

    const art::Image& atlas() const { return atlas_; }
    // A fully opaque texel in the atlas, so solid quads can share its texture.
    Vec2 white_uv() const { return white_uv_; }
    bool is_built_in() const { return built_in_; }
    const std::string& source() const { return source_; }
    // Uploads the atlas on first use, again after glyphs were added; needs a
    // current GL context.
    const GpuTexture& texture();

private:
    struct Glyph {
        float x0, y0, x1, y1;     // atlas pixels
        float left, top, right, bottom;  // offsets from the pen at bake size
        float advance;
    };
    struct Line {
        size_t begin, end;  // bytes of the text
        float width;        // pixels at the requested size
    };
    Font();
    const Glyph& glyph(uint32_t codepoint) const;
    int32_t bake(uint32_t codepoint) const;
    const TrueType* face_for(uint32_t codepoint) const;
    bool reserve(int w, int h, int& x, int& y) const;
    bool grow_atlas() const;
    bool fits(std::string_view text, const Rect& box, const TextStyle& style) const;
    float widest_word(std::string_view text, float size) const;
    float kerning(uint32_t a, uint32_t b) const;
    float advance_of(std::string_view text, size_t begin, size_t end, float scale) const;
    void break_lines(std::string_view text, float scale, float wrap_width) const;
    void add_white_block();
    void start_shelves(int first_free_row);

    // The glyph cache: mutable because glyphs are baked when first laid out.
    mutable art::Image atlas_;
    mutable std::vector<Glyph> glyphs_;               // index 0 is the '?' stand-in
    mutable std::vector<int32_t> low_glyphs_;         // codepoints below 256 -> glyph, -1 not looked at yet
    mutable std::unordered_map<uint32_t, int32_t> high_glyphs_;
    // Atlas rows for glyphs baked on demand, filled shelf by shelf (pixels).
    mutable int shelf_x_ = 0, shelf_y_ = 0, shelf_h_ = 0, shelf_end_ = 0;
    mutable bool atlas_changed_ = false;  // since the last upload
    mutable std::vector<std::unique_ptr<TrueType>> fallbacks_;
    mutable std::unordered_set<std::string> fallback_files_;  // every file tried, loaded or not
    FallbackFinder fallback_;
    float bake_pixels_ = 48;
    float ascent_ = 0, line_height_ = 0;  // at bake size
    int white_x_ = 0, white_y_ = 0;       // atlas pixels of the white block
    mutable Vec2 white_uv_{0};
    bool built_in_ = false;
    std::string source_;
    std::unique_ptr<TrueType> truetype_;  // kept for kerning
    std::unique_ptr<GpuTexture> texture_;
    mutable std::vector<Line> lines_;  // scratch, reused between layouts
};

}  // namespace engine
