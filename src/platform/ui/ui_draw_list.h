#pragma once
// One frame's UI quads and texts, gathered in painter's order and handed to
// the UI batch regrouped by texture: an item moves past earlier ones it does
// not overlap, so widgets sharing a texture (icons of one kind, every text,
// solid fills, which use the font's white texel) draw in one call while the
// picture stays as if drawn in order. Needs the drawing context (GL).
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/font.h"
#include "platform/render/rect.h"
#include "tools/art/image.h"

namespace engine {

class Graphics;
class GpuTexture;
class UiBatch;

class UiDrawList {
public:
    // Starts a frame drawing with the fonts and textures of `graphics`.
    void begin(Graphics& graphics);
    // Rectangles in screen pixels, top-left origin, y down.
    void solid(const Rect& r, const Color& c);
    // `preserve_aspect` fits the whole picture inside `r`, centred.
    void image(const Rect& r, std::string_view texture, const Color& tint, bool preserve_aspect = false);
    void image(const Rect& r, const art::Image* picture, const Color& tint, bool preserve_aspect = false);
    // A solid fill with round corners of `radius` screen pixels.
    void rounded(const Rect& r, float radius, const Color& tint);
    void text(const Rect& box, std::string_view text, const TextStyle& style, bool bold, const Color& c);
    // Sends everything to `batch` (between its begin and end) and empties the list.
    void flush(UiBatch& batch);

    size_t size() const { return items_.size(); }

private:
    struct Item {
        Rect bounds;                 // what the item covers
        const GpuTexture* texture;
        Rect uv;                     // quads only
        Color color;
        uint32_t first_glyph, glyph_count;  // texts only: a range of glyphs_
        int layer;                   // regrouping pass, see flush()
    };
    void add_texture(const Rect& r, const GpuTexture& texture, const Color& tint, bool preserve_aspect);
    void assign_layers();

    Graphics* graphics_ = nullptr;
    std::vector<Item> items_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<uint32_t> order_;
};

}  // namespace engine
