/*
 * Turns UTF-8 text into measured lines and textured quads that draw from one atlas image per font.
 * A font starts with a set of glyphs baked by from_file or built_in; glyph() bakes other
 * characters on first use, from the font's own file or a fallback, into free rows of the atlas.
 * Glyph metrics are kept in pixels at the bake size, and callers scale them by text size over bake
 * size. Measuring, fitting and layout go through break_lines, which overwrites the shared lines_
 * each time. These const methods write to caches without a lock, and texture() sends changed
 * pixels to the GPU, so call it after layout.
 */
#include "platform/render/font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"
#include "platform/render/font_finder.h"
#include "platform/render/gpu.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace engine {

struct Font::TrueType {
    std::string source;  // the file, for fallbacks
    // `info` points into this buffer, so it must stay alive and unchanged for as long as the face
    // is used.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float scale = 1;  // font units to pixels at bake size
};

namespace {

constexpr int kWhiteBlock = 4;           // pixels of solid white kept in every atlas
constexpr int kMaxAtlas = 4096;          // pixels per side
constexpr float kMinSize = 1, kMaxSize = 512;  // text sizes in pixels
constexpr int kGlyphPad = 1;             // pixels between glyphs baked on demand
constexpr const char* kFamily = "DejaVu Sans";  // the game's font, and where fallbacks start

// `count` consecutive code points from `first`: {0x2190, 4} covers U+2190 to U+2193.
struct CodeRange {
    int first, count;
};
// ASCII, Latin-1 and the few symbols the menus use (dashes, quotes, bullet,
// ellipsis, euro, arrows, star).
constexpr CodeRange kRanges[] = {{32, 95},     {160, 96},    {0x2013, 2}, {0x2018, 6}, {0x2022, 1},
                                 {0x2026, 1},  {0x20AC, 1},  {0x2190, 4}, {0x2605, 2}};

// Decodes the UTF-8 character at byte `i` and moves `i` past it; `i` must be below s.size(). A bad
// lead byte, a cut-off sequence or a wrong continuation byte gives '?' and skips one byte, so a
// loop over the text makes progress and picks up again at the next good character.
uint32_t next_codepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    // The lead byte's top bits tell how many bytes follow: 110 means one, 1110 two, 11110 three. A
    // stray continuation byte matches none of them and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= s.size()) {
        ++i;
        return '?';
    }
    // The mask keeps the payload bits of the lead byte. For E2 82 AC, extra is 2 and the mask
    // 0x0F, leaving 2; the loop then makes 0x82 and finally 0x20AC, the euro sign.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char cc = byte(i + k);
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return '?';
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += 1 + extra;
    return cp;
}

bool read_file(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as unreadable, so the parser gets at least one byte.
    return !out.empty();
}

// Loads the first face in the file, scaled so that ascent to descent spans `bake_pixels`. Returns
// null after logging when the file can't be read or parsed.
std::unique_ptr<Font::TrueType> open_face(const std::string& path, float bake_pixels) {
    auto tt = std::make_unique<Font::TrueType>();
    if (!read_file(path, tt->bytes)) {
        Log::error("font: cannot read " + path);
        return nullptr;
    }
    const int offset = stbtt_GetFontOffsetForIndex(tt->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&tt->info, tt->bytes.data(), offset)) {
        Log::error("font: " + path + " is not a TrueType font");
        return nullptr;
    }
    tt->scale = stbtt_ScaleForPixelHeight(&tt->info, bake_pixels);
    return tt;
}

bool has_glyph(const Font::TrueType& face, uint32_t cp) {
    // Index 0 is TrueType's "missing glyph".
    return stbtt_FindGlyphIndex(&face.info, static_cast<int>(cp)) != 0;
}

}  // namespace

Font::Font() : low_glyphs_(256, -1) {}
Font::~Font() = default;

void Font::add_white_block() {
    // The block sits in the bottom rows, which packing leaves free.
    white_x_ = 1;
    // In a 512 pixel atlas the block covers rows 507 to 510, and from_file packs glyphs into rows
    // 0 to 505, so the two don't touch.
    white_y_ = atlas_.height - kWhiteBlock - 1;
    atlas_.fill_rect(white_x_, white_y_, kWhiteBlock, kWhiteBlock, {255, 255, 255, 255});
    // The block's centre, here (3/512, 509/512), keeps the sample away from the block's edges. It
    // depends on the atlas size, so grow_atlas works it out again.
    white_uv_ = {(white_x_ + kWhiteBlock * 0.5f) / atlas_.width, (white_y_ + kWhiteBlock * 0.5f) / atlas_.height};
}

// Opens the space between the baked glyphs and the white block for glyphs baked on demand. Reads
// white_y_, so add_white_block must run first.
void Font::start_shelves(int first_free_row) {
    shelf_x_ = kGlyphPad;
    shelf_y_ = first_free_row + kGlyphPad;
    shelf_h_ = 0;
    shelf_end_ = white_y_ - kGlyphPad;
}

std::unique_ptr<Font> Font::from_file(const std::string& path, float bake_pixels) {
    const float bake = std::clamp(bake_pixels, 8.0f, 256.0f);
    auto tt = open_face(path, bake);
    if (!tt) return nullptr;
    std::unique_ptr<Font> font(new Font());
    font->bake_pixels_ = bake;
    font->source_ = path;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&tt->info, &ascent, &descent, &gap);
    font->ascent_ = ascent * tt->scale;
    font->line_height_ = (ascent - descent + gap) * tt->scale;

    std::vector<stbtt_packedchar> chars;
    // Sized in full before the ranges below take pointers into it; growing it afterwards would
    // leave them dangling.
    for (const CodeRange& r : kRanges) chars.resize(chars.size() + r.count);
    // Tries 512, 1024, 2048 and 4096 pixels a side and keeps the first atlas that holds all the
    // ranges.
    for (int side = 512; side <= kMaxAtlas; side *= 2) {
        std::vector<unsigned char> coverage(static_cast<size_t>(side) * side);
        stbtt_pack_context pack;
        // Leave the bottom rows for the white block.
        if (!stbtt_PackBegin(&pack, coverage.data(), side, side - kWhiteBlock - 2, side, 2, nullptr)) break;
        stbtt_PackSetOversampling(&pack, 1, 1);
        std::vector<stbtt_pack_range> ranges;
        size_t at = 0;
        for (const CodeRange& r : kRanges) {
            stbtt_pack_range pr{};
            pr.font_size = font->bake_pixels_;
            pr.first_unicode_codepoint_in_range = r.first;
            pr.num_chars = r.count;
            pr.chardata_for_range = &chars[at];
            ranges.push_back(pr);
            at += r.count;
        }
        const int ok = stbtt_PackFontRanges(&pack, tt->bytes.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
        stbtt_PackEnd(&pack);
        if (!ok) continue;
        font->atlas_ = art::Image(side, side);
        for (size_t p = 0; p < coverage.size(); ++p) {
            // White everywhere with the coverage in alpha, so the text colour can be applied by
            // multiplying.
            font->atlas_.rgba[p * 4 + 0] = font->atlas_.rgba[p * 4 + 1] = font->atlas_.rgba[p * 4 + 2] = 255;
            font->atlas_.rgba[p * 4 + 3] = coverage[p];
        }
        size_t index = 0;
        int used_rows = 0;
        font->glyphs_.push_back({});  // the stand-in, filled below
        for (const CodeRange& r : kRanges) {
            for (int k = 0; k < r.count; ++k, ++index) {
                const stbtt_packedchar& pc = chars[index];
                const uint32_t cp = static_cast<uint32_t>(r.first + k);
                // A character the file lacks stays at -1, so its first use goes through bake() and
                // can find a fallback font. Space is exempt and keeps what the packer gave it.
                if (cp != ' ' && stbtt_FindGlyphIndex(&tt->info, static_cast<int>(cp)) == 0) continue;
                used_rows = std::max(used_rows, static_cast<int>(pc.y1));
                const auto slot = static_cast<int32_t>(font->glyphs_.size());
                font->glyphs_.push_back({pc.x0 * 1.0f, pc.y0 * 1.0f, pc.x1 * 1.0f, pc.y1 * 1.0f, pc.xoff, pc.yoff,
                                         pc.xoff2, pc.yoff2, pc.xadvance});
                if (cp < 256) font->low_glyphs_[cp] = slot;
                else font->high_glyphs_[cp] = slot;
            }
        }
        font->glyphs_[0] = font->glyphs_[static_cast<size_t>(std::max(font->low_glyphs_['?'], 0))];
        font->add_white_block();
        font->start_shelves(used_rows);
        font->truetype_ = std::move(tt);
        return font;
    }
    Log::error("font: " + path + " does not fit a " + std::to_string(kMaxAtlas) + " pixel atlas at " +
               std::to_string(static_cast<int>(bake_pixels)) + " px");
    return nullptr;
}

// Draws the printable ASCII characters from stb_easy_font's quads into an atlas, with no font
// file. With truetype_ left null there is no kerning, and other characters depend on the fallback.
// One grid unit is 4 atlas pixels, so the bake size is 10 * 4 = 40 and 20 pixel text is drawn at
// half scale.
std::unique_ptr<Font> Font::built_in() {
    constexpr int kScale = 4;           // atlas pixels per unit of the built-in glyph grid
    constexpr int kAscent = 8, kLine = 10, kBaseline = 7, kInk = 9;  // grid units; ink ends at kInk
    std::unique_ptr<Font> font(new Font());
    font->built_in_ = true;
    font->source_ = "built-in";
    font->bake_pixels_ = static_cast<float>(kLine * kScale);
    font->ascent_ = static_cast<float>(kAscent * kScale);
    font->line_height_ = static_cast<float>(kLine * kScale);
    constexpr int kSide = 512, kCellH = (kLine + 1) * kScale;
    font->atlas_ = art::Image(kSide, kSide);
    font->glyphs_.push_back({});
    int pen_x = 1, pen_y = 1;
    // Room for 64 quads, each of four 16-byte vertices.
    std::vector<char> quads(16 * 4 * 64);
    for (int c = 32; c < 127; ++c) {
        char text[2] = {static_cast<char>(c), 0};
        const int advance = stb_easy_font_width(text);
        const int cell_w = advance * kScale + 2;
        if (pen_x + cell_w >= kSide) {
            pen_x = 1;
            pen_y += kCellH + 2;
        }
        const int n = stb_easy_font_print(0, 0, text, nullptr, quads.data(), static_cast<int>(quads.size()));
        for (int q = 0; q < n; ++q) {
            // Vertices 0 and 2 of a quad are opposite corners, 32 bytes apart, which is enough to
            // fill the rectangle.
            const float* a = reinterpret_cast<const float*>(&quads[static_cast<size_t>(q) * 64]);
            const float* b = reinterpret_cast<const float*>(&quads[static_cast<size_t>(q) * 64 + 32]);
            font->atlas_.fill_rect(pen_x + static_cast<int>(a[0] * kScale), pen_y + static_cast<int>(a[1] * kScale),
                                   static_cast<int>((b[0] - a[0]) * kScale), static_cast<int>((b[1] - a[1]) * kScale),
                                   {255, 255, 255, 255});
        }
        const float x0 = static_cast<float>(pen_x), y0 = static_cast<float>(pen_y);
        font->low_glyphs_[c] = static_cast<int32_t>(font->glyphs_.size());
        // Top and bottom are measured from the baseline with y down: -28 and +8 pixels, together
        // the 36 rows of ink copied from the atlas.
        font->glyphs_.push_back({x0, y0, x0 + advance * kScale, y0 + kInk * kScale, 0.0f,
                                 static_cast<float>(-kBaseline * kScale), static_cast<float>(advance * kScale),
                                 static_cast<float>((kInk - kBaseline) * kScale), static_cast<float>(advance * kScale)});
        pen_x += cell_w + 2;
    }
    font->glyphs_[0] = font->glyphs_[static_cast<size_t>(font->low_glyphs_['?'])];
    font->add_white_block();
    font->start_shelves(pen_y + kCellH);
    return font;
}

std::vector<std::string> Font::font_folders() {
    std::vector<std::string> folders;
    // Listed first, so a font in this folder wins over an installed one of the same name.
    if (const char* own = std::getenv("SNOWPLOW_FONT_DIR")) folders.emplace_back(own);
    folders.insert(folders.end(), {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                                   "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/usr/share/fonts"});
    if (const char* home = std::getenv("HOME")) {
        folders.push_back(std::string(home) + "/.local/share/fonts");
        folders.push_back(std::string(home) + "/.fonts");
    }
    folders.emplace_back("/System/Library/Fonts");
    folders.emplace_back("C:/Windows/Fonts");
    return folders;
}

// Looks directly in every folder before walking any subfolders, so the usual locations are found
// without a slow search. Returns an empty string when nothing matches.
std::string Font::find_font_file(std::string_view file_name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::vector<std::string> folders = font_folders();
    for (const std::string& folder : folders) {
        const fs::path candidate = fs::path(folder) / file_name;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    // Distributions file fonts in subfolders of their own naming.
    for (const std::string& folder : folders) {
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            // Entries at depth 4 are still compared, but their folders are not entered, which
            // bounds the walk under large font trees.
            if (it.depth() > 3) it.disable_recursion_pending();
            if (it->path().filename() == file_name) return it->path().string();
        }
        ec.clear();
    }
    return {};
}

std::unique_ptr<Font> Font::load_default(bool bold) {
    const std::string_view name = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    // Fontconfig is asked only when the folders lack the game's font, and for
    // characters it lacks: plain Latin text never loads it.
    std::string path = find_font_file(name);
    if (path.empty()) path = FontFinder::match(kFamily, bold);
    std::unique_ptr<Font> font = path.empty() ? nullptr : from_file(path);
    if (!font) {
        static std::atomic<bool> warned{false};
        // exchange() returns the old value, so the warning appears once per run, even if both the
        // regular and the bold font are missing.
        if (!warned.exchange(true)) {
            Log::warning("font: " + std::string(name) + " not found in the font folders; using the built-in font");
        }
        font = built_in();
    }
    // `bold` is captured by value because the callback outlives this call. The built-in font gets
    // the fallback too.
    font->set_fallback([bold](uint32_t cp) { return FontFinder::covering(cp, kFamily, bold); });
    return font;
}

// Finds a glyph, baking it on first use. The callers here finish with the reference before asking
// for another glyph, because a bake adds to glyphs_ and may move its contents.
const Font::Glyph& Font::glyph(uint32_t cp) const {
    int32_t* slot = nullptr;
    if (cp < 256) {
        slot = &low_glyphs_[cp];
    } else {
        const auto [it, added] = high_glyphs_.try_emplace(cp, -1);
        slot = &it->second;
    }
    // A result of 0 is stored as well, so a character that no font has is searched for once, not
    // on each draw.
    if (*slot < 0) *slot = bake(cp);
    return glyphs_[static_cast<size_t>(*slot)];
}

// Picks the face to bake from: the font's own, then the fallbacks already loaded, then a file
// named by the callback. Null means no face has the character.
const Font::TrueType* Font::face_for(uint32_t cp) const {
    if (truetype_ && has_glyph(*truetype_, cp)) return truetype_.get();
    for (const auto& face : fallbacks_) {
        if (has_glyph(*face, cp)) return face.get();
    }
    if (!fallback_) return nullptr;
    const std::string path = fallback_(cp);
    // A file tried before either is loaded (and lacks this glyph) or failed.
    if (path.empty() || path == source_ || !fallback_files_.insert(path).second) return nullptr;
    auto face = open_face(path, bake_pixels_);
    if (!face) return nullptr;
    face->source = path;
    // Kept even if it turns out to lack this glyph, since it may serve later characters and its
    // file won't be opened again.
    fallbacks_.push_back(std::move(face));
    return has_glyph(*fallbacks_.back(), cp) ? fallbacks_.back().get() : nullptr;
}

// The glyph's slot, 0 (the stand-in) when no font has it or the atlas is full.
int32_t Font::bake(uint32_t cp) const {
    const TrueType* face = face_for(cp);
    if (!face) return 0;
    const int c = static_cast<int>(cp);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, advance = 0, bearing = 0;
    // The box is relative to the baseline with y down, so y0 is usually negative, which matches
    // how the glyph's top is used in layout.
    stbtt_GetCodepointBitmapBox(&face->info, c, face->scale, face->scale, &x0, &y0, &x1, &y1);
    stbtt_GetCodepointHMetrics(&face->info, c, &advance, &bearing);
    const int w = x1 - x0, h = y1 - y0;
    int ax = 0, ay = 0;
    // A blank character such as a wide space has an empty box: it takes no atlas room but still
    // gets a slot that carries its advance.
    if (w > 0 && h > 0) {
        if (!reserve(w, h, ax, ay)) return 0;
        std::vector<unsigned char> coverage(static_cast<size_t>(w) * h);
        stbtt_MakeCodepointBitmap(&face->info, coverage.data(), w, h, w, face->scale, face->scale, c);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                atlas_.set(ax + x, ay + y, {255, 255, 255, coverage[static_cast<size_t>(y) * w + x]});
            }
        }
        atlas_changed_ = true;
    }
    glyphs_.push_back({static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(ax + w),
                       static_cast<float>(ay + h), static_cast<float>(x0), static_cast<float>(y0),
                       static_cast<float>(x1), static_cast<float>(y1), advance * face->scale});
    return static_cast<int32_t>(glyphs_.size() - 1);
}

// Finds room for w by h pixels by filling rows ("shelves") from left to right, each as tall as its
// tallest glyph. Returns false when the glyph can't fit.
bool Font::reserve(int w, int h, int& x, int& y) const {
    // The atlas grows in height alone, so a glyph too wide for it now would be too wide after
    // growing as well.
    if (w + 2 * kGlyphPad > atlas_.width) return false;
    if (shelf_x_ + w + kGlyphPad > atlas_.width) {
        shelf_x_ = kGlyphPad;
        shelf_y_ += shelf_h_ + kGlyphPad;
        shelf_h_ = 0;
    }
    // Growing moves the shelf to the start of the new rows, so the position is read after the
    // loop. A very tall glyph may need more than one doubling.
    while (shelf_y_ + h + kGlyphPad > shelf_end_) {
        if (!grow_atlas()) return false;
    }
    x = shelf_x_;
    y = shelf_y_;
    shelf_x_ += w + kGlyphPad;
    shelf_h_ = std::max(shelf_h_, h);
    return true;
}

// Twice the rows, the old ones kept where they were: glyph pixels stay
// valid, only the 0..1 coordinates change (text laid out earlier in the same
// frame is off for that one frame).
bool Font::grow_atlas() const {
    if (atlas_.height * 2 > kMaxAtlas) return false;
    art::Image taller(atlas_.width, atlas_.height * 2, {255, 255, 255, 0});
    // The width stays the same, so the old rows are simply the first part of the new pixel array.
    std::copy(atlas_.rgba.begin(), atlas_.rgba.end(), taller.rgba.begin());
    shelf_x_ = kGlyphPad;
    shelf_y_ = atlas_.height + kGlyphPad;
    shelf_h_ = 0;
    // The white block stays in the old half, so the new rows are free to the bottom. Growing 512
    // to 1024 gives shelves from row 513 up to 1023, and the block's v drops from 509/512 to
    // 509/1024.
    shelf_end_ = taller.height - kGlyphPad;
    atlas_ = std::move(taller);
    white_uv_ = {(white_x_ + kWhiteBlock * 0.5f) / atlas_.width, (white_y_ + kWhiteBlock * 0.5f) / atlas_.height};
    atlas_changed_ = true;
    return true;
}

std::vector<std::string> Font::fallback_sources() const {
    std::vector<std::string> files;
    for (const auto& face : fallbacks_) files.push_back(face->source);
    return files;
}

// In pixels at bake size, like Glyph::advance, so callers scale it. `a` is 0 at the start of a
// line, where there is no pair.
float Font::kerning(uint32_t a, uint32_t b) const {
    if (!truetype_ || !a) return 0;
    return stbtt_GetCodepointKernAdvance(&truetype_->info, static_cast<int>(a), static_cast<int>(b)) * truetype_->scale;
}

float Font::line_height(float size) const {
    return line_height_ * std::clamp(size, kMinSize, kMaxSize) / bake_pixels_;
}

float Font::ascent(float size) const { return ascent_ * std::clamp(size, kMinSize, kMaxSize) / bake_pixels_; }

// Width of the bytes in [begin, end), with no kerning against whatever stands before `begin`.
float Font::advance_of(std::string_view text, size_t begin, size_t end, float scale) const {
    float width = 0;
    uint32_t prev = 0;
    for (size_t i = begin; i < end;) {
        const uint32_t cp = next_codepoint(text, i);
        if (cp < 32) continue;
        width += (glyph(cp).advance + kerning(prev, cp)) * scale;
        prev = cp;
    }
    return width;
}

// Splits the text into lines_ as byte ranges with widths, at newlines and, if wrap_width > 0,
// where a line gets too wide. With 10 pixel characters and a wrap width of 35, "aa bb" reaches 40
// at the first b, so it becomes bytes 0..2 and 3..5, each 20 wide. Empty text gives one empty
// line.
void Font::break_lines(std::string_view text, float scale, float wrap_width) const {
    lines_.clear();
    const bool wrap = wrap_width > 0;
    size_t line_start = 0, last_space = std::string_view::npos;
    float width = 0, width_at_space = 0;
    uint32_t prev = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const uint32_t cp = next_codepoint(text, i);
        if (cp == '\n') {
            lines_.push_back({line_start, at, width});
            line_start = i;
            width = 0;
            last_space = std::string_view::npos;
            prev = 0;
            continue;
        }
        if (cp < 32) continue;
        float advance = (glyph(cp).advance + kerning(prev, cp)) * scale;
        // A space doesn't start a new line, so it may hang past the edge. The first character of a
        // line is accepted however wide it is, otherwise a narrow box would produce empty lines
        // without end.
        if (wrap && cp != ' ' && width + advance > wrap_width && at > line_start) {
            if (last_space != std::string_view::npos) {
                // The line ends before the space and the next begins after it, so the space counts
                // towards neither width.
                lines_.push_back({line_start, last_space, width_at_space});
                line_start = last_space + 1;
                width = advance_of(text, line_start, at, scale);
            } else {
                // No space to break at, so the word itself is split before this character.
                lines_.push_back({line_start, at, width});
                line_start = at;
                width = 0;
            }
            last_space = std::string_view::npos;
            advance = glyph(cp).advance * scale;
        }
        if (cp == ' ') {
            last_space = at;
            width_at_space = width;
        }
        width += advance;
        prev = cp;
    }
    lines_.push_back({line_start, text.size(), width});
}

// Width of the widest line, with breaks at newlines alone.
float Font::measure_width(std::string_view text, float size) const {
    break_lines(text, std::clamp(size, kMinSize, kMaxSize) / bake_pixels_, 0);
    float widest = 0;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    return widest;
}

Vec2 Font::measure(std::string_view text, const TextStyle& style, float wrap_width) const {
    const float size = std::clamp(style.size, kMinSize, kMaxSize);
    break_lines(text, size / bake_pixels_, style.wrap ? wrap_width : 0);
    float widest = 0;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    const float step = line_height(size) * std::clamp(style.line_spacing, 0.5f, 4.0f);
    return {widest, step * static_cast<float>(lines_.size())};
}

bool Font::fits(std::string_view text, const Rect& box, const TextStyle& style) const {
    constexpr float kSlack = 0.5f;  // pixels, for rounding
    const Vec2 m = measure(text, style, box.w);
    // Height counts only for wrapped text; unwrapped text is judged by its width.
    return m.x <= box.w + kSlack && (!style.wrap || m.y <= box.h + kSlack);
}

float Font::widest_word(std::string_view text, float size) const {
    float widest = 0;
    for (size_t begin = 0; begin < text.size();) {
        size_t end = text.find_first_of(" \n", begin);
        if (end == std::string_view::npos) end = text.size();
        widest = std::max(widest, measure_width(text.substr(begin, end - begin), size));
        begin = end + 1;
    }
    return widest;
}

// Returns the style, shrunk and perhaps switched to wrapping, so that the text fits the box. It
// doesn't enlarge: text that fits already comes back unchanged.
TextStyle Font::fit(std::string_view text, const Rect& box, const TextStyle& style) const {
    if (box.w <= 0 || text.empty() || fits(text, box, style)) return style;
    const float size = std::clamp(style.size, kMinSize, kMaxSize);
    // Largest wrapped size in [lo, hi] whose block fits the box, by halving; lo if none does.
    const auto largest_wrapped = [&](float lo, float hi) {
        TextStyle s = style;
        s.wrap = true;
        s.size = hi;
        if (fits(text, box, s)) return s;
        // Ten halvings narrow the range to 1/1024 of its width: from 1..33 to about 0.03 pixels.
        // `lo` moves only to sizes that were seen to fit.
        for (int i = 0; i < 10; ++i) {
            s.size = (lo + hi) * 0.5f;
            (fits(text, box, s) ? lo : hi) = s.size;
        }
        s.size = lo;
        return s;
    };
    if (style.wrap) return largest_wrapped(kMinSize, size);
    // On one line the width grows with the size, kerning and rounding aside.
    TextStyle one_line = style;
    // Text 200 pixels wide at size 20 in a box of 100 gives 20 * 100 / 200 * 0.99 = 9.9. The 1%
    // margin covers rounding and kerning, and max() avoids dividing by zero.
    one_line.size = std::max(kMinSize, size * box.w / std::max(measure_width(text, size), 1.0f) * 0.99f);
    // Wrapping wins only where the box holds two lines at the one-line size,
    // and breaks at spaces only: no larger than the widest word allows.
    const float step = line_height(one_line.size) * std::clamp(style.line_spacing, 0.5f, 4.0f);
    // The size at which the widest word just fills the box. Beyond it break_lines would split that
    // word in the middle.
    const float word_limit = size * box.w / std::max(widest_word(text, size), 1.0f) * 0.99f;
    TextStyle wrapped = one_line;
    wrapped.wrap = true;
    if (box.h < 2 * step || word_limit <= one_line.size || !fits(text, box, wrapped)) return one_line;
    // The lower bound has just been seen to fit when wrapped, so the search can't end on a size
    // that doesn't.
    return largest_wrapped(one_line.size, std::min(size, word_limit));
}

// Appends one quad per visible glyph to `out`, without clearing it, and returns the rectangle the
// text covers. Lines wider or taller than the box are not clipped.
Rect Font::layout(std::string_view text, const Rect& box, const TextStyle& style, std::vector<GlyphQuad>& out) const {
    const float size = std::clamp(style.size, kMinSize, kMaxSize);
    const float scale = size / bake_pixels_;
    break_lines(text, scale, style.wrap ? box.w : 0);
    const float step = line_height(size) * std::clamp(style.line_spacing, 0.5f, 4.0f);
    const float total = step * static_cast<float>(lines_.size());
    float top = box.y;
    if (style.valign == VAlign::middle) top = box.y + (box.h - total) * 0.5f;
    if (style.valign == VAlign::bottom) top = box.y + box.h - total;
    // Read after break_lines, which has already looked up each character and so done any baking.
    // Taken earlier, these factors would be wrong if a new glyph had made the atlas grow.
    const float inv_w = 1.0f / static_cast<float>(atlas_.width), inv_h = 1.0f / static_cast<float>(atlas_.height);
    float left_most = box.x + box.w, right_most = box.x;
    for (size_t li = 0; li < lines_.size(); ++li) {
        const Line& line = lines_[li];
        float pen = box.x;
        if (style.align == HAlign::center) pen = box.x + (box.w - line.width) * 0.5f;
        if (style.align == HAlign::right) pen = box.x + box.w - line.width;
        left_most = std::min(left_most, pen);
        right_most = std::max(right_most, pen + line.width);
        // Whole-pixel baselines keep small text crisp.
        const float baseline = std::round(top + step * static_cast<float>(li) + ascent(size));
        uint32_t prev = 0;
        for (size_t i = line.begin; i < line.end;) {
            const uint32_t cp = next_codepoint(text, i);
            if (cp < 32) continue;
            const Glyph& g = glyph(cp);
            pen += kerning(prev, cp) * scale;
            prev = cp;
            if (cp != ' ' && g.x1 > g.x0) {
                // The drawn position is rounded but `pen` is not, so rounding errors don't add up
                // along the line.
                const float x = std::round(pen + g.left * scale);
                out.push_back({{x, baseline + g.top * scale, (g.right - g.left) * scale, (g.bottom - g.top) * scale},
                               {g.x0 * inv_w, g.y0 * inv_h, (g.x1 - g.x0) * inv_w, (g.y1 - g.y0) * inv_h}});
            }
            pen += g.advance * scale;
        }
    }
    if (right_most < left_most) left_most = right_most = box.x;
    return {left_most, top, right_most - left_most, total};
}

// Baking changes the image in memory, and the pixels reach the GPU on the next call here. The
// first call uploads the atlas with everything baked so far; later ones send it again only after a
// bake or a growth.
const GpuTexture& Font::texture() {
    if (!texture_) {
        texture_ = std::make_unique<GpuTexture>();
        texture_->upload(atlas_, TextureOptions{.repeat = false, .mipmaps = true, .smooth = true});
        atlas_changed_ = false;
    } else if (atlas_changed_) {
        texture_->update(atlas_);
        atlas_changed_ = false;
    }
    return *texture_;
}

}  // namespace engine
