/*
 * Turns a picture name, colour, pixel rectangle and flips into a shared material and a scaled quad
 * for the render system. Setters that affect the material only mark it dirty, and resolve()
 * rebuilds it at the next draw or size query, so several changes in a row cost one rebuild. Size
 * and pixels per unit skip the flag, as they only change the model matrix. A sprite joins the
 * render system when enabled and leaves it when disabled.
 */
#include "platform/render/sprite_renderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace engine {

ENGINE_REGISTER(SpriteRenderer);

namespace {
constexpr float kMissingPixels = 100;  // a missing picture counts as 100 x 100 pixels
}

RenderSystem& SpriteRenderer::system() {
    // Kept: drawing asks for it every frame, and systems outlive components.
    if (!system_) system_ = &world().system<RenderSystem>();
    return *system_;
}

// Passes copies through the fields and applies changed values with the setters, so loaded data
// obeys the same limits as calls from code. The sprite comes before its rectangle because
// set_sprite() clears the rectangle; the other way round, a loaded rectangle would be lost.
void SpriteRenderer::describe(Fields& f) {
    Component::describe(f);
    std::string name = sprite_;
    f.field("sprite", name);
    if (name != sprite_) set_sprite(std::move(name));
    Color c = color_;
    f.field("color", c);
    if (!(c == color_)) set_color(c);
    Vec2 size = size_;
    f.field("size", size);
    if (size != size_) set_size(size);
    float ppu = pixels_per_unit_;
    f.field("pixels_per_unit", ppu);
    if (ppu != pixels_per_unit_) set_pixels_per_unit(ppu);
    std::vector<float> rect;
    if (rect_.w > 0 && rect_.h > 0) rect = {rect_.x, rect_.y, rect_.w, rect_.h};
    const size_t rect_before = rect.size();
    f.field("sprite_rect", rect);
    if (rect.size() == 4) set_sprite_rect({rect[0], rect[1], rect[2], rect[3]});
    else if (rect.empty() && rect_before) set_sprite_rect({});
    else if (!rect.empty())
        Log::warning("SpriteRenderer on '" + game_object().path() + "': sprite_rect needs [x, y, w, h]; kept the old one");
    bool fx = flip_x_, fy = flip_y_;
    f.field("flip_x", fx);
    f.field("flip_y", fy);
    if (fx != flip_x_ || fy != flip_y_) set_flip(fx, fy);
    f.field("sorting_order", sorting_order);
    f.field("layer", layer);
}

void SpriteRenderer::on_enable() { system().join(*this); }
void SpriteRenderer::on_disable() { system().leave(*this); }

void SpriteRenderer::set_sprite(std::string name) {
    // Setting the same name again keeps the rectangle. A new name drops it, since its pixels were
    // measured in the old picture.
    if (name == sprite_) return;
    sprite_ = std::move(name);
    rect_ = {};
    dirty_ = true;
}

void SpriteRenderer::set_color(Color c) {
    color_ = c;
    dirty_ = true;
}

void SpriteRenderer::set_flip(bool x, bool y) {
    flip_x_ = x;
    flip_y_ = y;
    dirty_ = true;
}

// Negative sides become 0. world_size() uses this size only when both sides are above 0, so (2, 0)
// still falls back to pixels.
void SpriteRenderer::set_size(Vec2 size) { size_ = glm::max(size, Vec2(0)); }

void SpriteRenderer::set_pixels_per_unit(float ppu) {
    // world_size() divides by this value, so zero and negatives are refused; NaN fails the
    // comparison as well.
    if (ppu > 0) {
        pixels_per_unit_ = ppu;
        return;
    }
    Log::warning("SpriteRenderer on '" + game_object().path() + "': pixels_per_unit must be above 0, got " +
                 std::to_string(ppu) + "; kept " + std::to_string(pixels_per_unit_));
}

void SpriteRenderer::set_sprite_rect(Rect r) {
    rect_ = r;
    dirty_ = true;
}

Vec2 SpriteRenderer::texture_size() {
    if (dirty_) resolve();
    return texture_px_;
}

Rect SpriteRenderer::sprite_rect() {
    if (dirty_) resolve();
    if (rect_.w > 0 && rect_.h > 0) return rect_;
    const Vec2 px = texture_px_.x > 0 ? texture_px_ : Vec2(kMissingPixels);
    return {0, 0, px.x, px.y};
}

Vec2 SpriteRenderer::world_size() {
    if (size_.x > 0 && size_.y > 0) return size_;
    const Rect r = sprite_rect();
    // A 200 x 50 pixel rectangle at 100 pixels per unit gives a quad of 2 x 0.5 units.
    return Vec2(r.w, r.h) / pixels_per_unit_;
}

// Fills a fresh Material instead of editing material_, which other sprites may share.
void SpriteRenderer::resolve() {
    dirty_ = false;
    texture_px_ = system().texture_size(sprite_);
    Material m;
    m.texture = sprite_;
    m.color = color_;
    m.transparent = true;
    m.unlit = true;
    m.double_sided = true;
    if (!sprite_.empty() && texture_px_.x <= 0) {
        // Remembers the last name warned about, so recolouring or flipping a sprite with a missing
        // picture does not log it again.
        if (warned_ != sprite_)
            Log::warning("SpriteRenderer on '" + game_object().path() + "': sprite '" + sprite_ +
                         "' is neither generated nor a file; drawn magenta");
        warned_ = sprite_;
        m.image = system().missing_texture();
    }
    // The rectangle picks part of the picture through the uv transform; a flip
    // walks it backwards.
    const Vec2 px = texture_px_.x > 0 ? texture_px_ : Vec2(1);
    const Rect r = rect_.w > 0 && rect_.h > 0 ? rect_ : Rect{0, 0, px.x, px.y};
    // A 64 pixel wide rectangle at x 32 of a 256 pixel picture gives scale 0.25 and offset 0.125.
    // Flipped, the offset is 0.375 and the scale -0.25, so u runs from 0.375 back to 0.125 over
    // the same pixels.
    Vec2 scale{r.w / px.x, r.h / px.y}, offset{r.x / px.x, r.y / px.y};
    if (flip_x_) {
        offset.x += scale.x;
        scale.x = -scale.x;
    }
    if (flip_y_) {
        offset.y += scale.y;
        scale.y = -scale.y;
    }
    m.tiling = scale;
    m.offset = offset;
    material_ = system().intern(m);
}

Bounds SpriteRenderer::bounds() {
    const Vec2 half = world_size() * 0.5f;
    const Mat4 m = transform().local_to_world();
    // Grows from the quad's centre, which lies inside the result; starting from zero would stretch
    // the box to the world origin.
    Bounds out{transform().position(), transform().position()};
    for (const Vec2 corner : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)}) {
        const Vec3 p = Vec3(m * Vec4(corner * half, 0, 1));
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

bool SpriteRenderer::draw_item(DrawItem& out) {
    if (dirty_) resolve();
    const Vec2 size = world_size();
    if (size.x <= 0 || size.y <= 0) return false;
    out.mesh = &system().sprite_quad();
    out.mesh_id = 0;
    // A borrowed pointer: this component's hold on the material ends when a later resolve()
    // replaces it, so the item should not be kept past the frame.
    out.material = material_.get();
    // The size is applied first, along the quad's own axes, and the object's scale, rotation and
    // position follow.
    out.model = glm::scale(transform().local_to_world(), Vec3(size, 1));
    out.layer = 1u << std::clamp(layer, 0, 31);
    out.sorting_order = sorting_order;
    return true;
}

}  // namespace engine
