/*
 * Collects a frame's rectangles and texts, then sends them to the batch in an order that groups
 * equal textures. begin must come first, since the drawing calls do nothing until a Graphics is
 * set. Each call appends an Item, with text also appending its glyphs to a shared array that the
 * item refers to by range. flush gives the items layers, sorts indices to them and emits the
 * quads. Items keep bare texture pointers, so the textures must live until flush.
 */
#include "platform/ui/ui_draw_list.h"

#include <algorithm>

#include "platform/render/graphics.h"

namespace engine {

namespace {
bool overlap(const Rect& a, const Rect& b) {
    // Strict comparisons: rectangles that only share an edge do not overlap, so neighbours laid
    // side by side can stay on one layer.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect fit_inside(const Rect& r, float picture_w, float picture_h) {
    if (picture_w <= 0 || picture_h <= 0 || r.w <= 0 || r.h <= 0) return r;
    // The smaller ratio keeps both sides inside. A 50 x 50 picture in a 200 x 100 rectangle gets
    // min(4, 2) = 2, so it is drawn 100 x 100 with 50 pixels free on the left and right.
    const float s = std::min(r.w / picture_w, r.h / picture_h);
    const float w = picture_w * s, h = picture_h * s;
    return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}
}  // namespace

void UiDrawList::begin(Graphics& graphics) {
    graphics_ = &graphics;
    items_.clear();
    glyphs_.clear();
}

void UiDrawList::solid(const Rect& r, const Color& c) {
    if (!graphics_ || c.a <= 0) return;
    Font& font = graphics_->font(false);
    const Vec2 w = font.white_uv();
    // The zero-sized uv makes the whole quad sample one white point, leaving just the colour.
    items_.push_back({r, &font.texture(), {w.x, w.y, 0, 0}, c, 0, 0, 0});
}

void UiDrawList::add_texture(const Rect& r, const GpuTexture& texture, const Color& tint, bool preserve_aspect) {
    const Rect where = preserve_aspect ? fit_inside(r, static_cast<float>(texture.width()),
                                                   static_cast<float>(texture.height()))
                                       : r;
    items_.push_back({where, &texture, {0, 0, 1, 1}, tint, 0, 0, 0});
}

void UiDrawList::image(const Rect& r, std::string_view texture, const Color& tint, bool preserve_aspect) {
    if (!graphics_ || tint.a <= 0) return;
    if (texture.empty()) return solid(r, tint);
    // Drawn for the pixels it covers: a square picture fitted inside fills the shorter side.
    const float side = std::min(r.w, r.h);
    const float w = preserve_aspect ? side : r.w, h = preserve_aspect ? side : r.h;
    add_texture(r, graphics_->renderer().textures().get(texture, w, h), tint, preserve_aspect);
}

void UiDrawList::rounded(const Rect& r, float radius, const Color& tint) {
    if (!graphics_ || tint.a <= 0 || r.w <= 0 || r.h <= 0) return;
    if (radius < 0.5f) return solid(r, tint);
    add_texture(r, graphics_->renderer().textures().rounded(r.w, r.h, radius), tint, false);
}

void UiDrawList::image(const Rect& r, const art::Image* picture, const Color& tint, bool preserve_aspect) {
    if (!graphics_ || tint.a <= 0) return;
    if (!picture) return solid(r, tint);
    add_texture(r, graphics_->renderer().textures().get(picture), tint, preserve_aspect);
}

void UiDrawList::text(const Rect& box, std::string_view text, const TextStyle& style, bool bold, const Color& c) {
    if (!graphics_ || text.empty() || c.a <= 0) return;
    Font& font = graphics_->font(bold);
    // Taken before layout appends to glyphs_; the item stores an index because the array may move
    // as it grows.
    const auto first = static_cast<uint32_t>(glyphs_.size());
    // A label longer than its box shrinks or wraps rather than running past it.
    const Rect bounds = font.layout(text, box, font.fit(text, box, style), glyphs_);
    const auto count = static_cast<uint32_t>(glyphs_.size()) - first;
    // An item without glyphs must not be added: flush reads glyph_count 0 as a plain quad and
    // would fill the bounds.
    if (count == 0) return;
    items_.push_back({bounds, &font.texture(), {}, c, first, count, 0});
}

// Each item goes one layer above the highest earlier item it overlaps that
// uses another texture, and no lower than any it overlaps with the same one.
// Drawing layer by layer, texture by texture, then keeps every overlapping
// pair in its original order.
void UiDrawList::assign_layers() {
    for (size_t i = 0; i < items_.size(); ++i) {
        int layer = 0;
        for (size_t j = 0; j < i; ++j) {
            if (!overlap(items_[i].bounds, items_[j].bounds)) continue;
            // For example, an icon gets layer 0, a label over it 1, and a second icon over that
            // label 2, while an icon elsewhere stays at 0 and is drawn with the first. Every pair
            // is tested, so 1000 items cost about 500,000 overlap tests.
            layer = std::max(layer, items_[j].layer + (items_[j].texture == items_[i].texture ? 0 : 1));
        }
        items_[i].layer = layer;
    }
}

void UiDrawList::flush(UiBatch& batch) {
    assign_layers();
    order_.resize(items_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
    std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
        const Item &x = items_[a], &y = items_[b];
        if (x.layer != y.layer) return x.layer < y.layer;
        // std::less gives unrelated pointers a total order, which the plain < operator does not
        // promise.
        if (x.texture != y.texture) return std::less<const GpuTexture*>()(x.texture, y.texture);
        // std::sort is not stable, so the index decides ties and keeps overlapping items of one
        // texture in the order they were added.
        return a < b;
    });
    for (uint32_t index : order_) {
        const Item& item = items_[index];
        if (item.glyph_count == 0) {
            batch.image(item.bounds, *item.texture, item.color, item.uv);
            continue;
        }
        for (uint32_t g = item.first_glyph; g < item.first_glyph + item.glyph_count; ++g)
            batch.image(glyphs_[g].screen, *item.texture, item.color, glyphs_[g].uv);
    }
    items_.clear();
    glyphs_.clear();
}

}  // namespace engine
