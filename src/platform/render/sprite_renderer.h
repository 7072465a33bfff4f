#pragma once
// A picture on a quad in its object's x-y plane, centred on the object. It
// faces -z: a camera looking along +z at it reads the picture the right way
// round (it is drawn from behind too, mirrored). Its size is `size` world
// units, or the sprite rectangle's pixels over `pixels_per_unit` when `size`
// is zero. Always transparent; sprites of one camera draw in ascending
// `sorting_order`, then far to near. Sprites with equal pictures, colours and
// rectangles share a material and batch.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/render/mesh_data.h"
#include "platform/render/rect.h"
#include "platform/render/renderer.h"

namespace engine {

class RenderSystem;

class SpriteRenderer : public Component {
    ENGINE_COMPONENT(SpriteRenderer)
public:
    int sorting_order = 0;  // among transparent items: lower draws first (further back)
    int layer = 0;          // 0..31, matched against Camera::culling_mask

    // Scene data: "sprite", "color", "size" [w, h], "pixels_per_unit",
    // "sprite_rect" [x, y, w, h] (empty for the whole picture), "flip_x",
    // "flip_y", "sorting_order", "layer".
    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;

    const std::string& sprite() const { return sprite_; }
    // A texture name (generated or a file); the rectangle resets to the whole picture.
    void set_sprite(std::string name);
    Color color() const { return color_; }
    void set_color(Color c);
    bool flip_x() const { return flip_x_; }
    bool flip_y() const { return flip_y_; }
    void set_flip(bool x, bool y);
    // World units; zero means from pixels_per_unit.
    void set_size(Vec2 size);
    void set_pixels_per_unit(float ppu);
    float pixels_per_unit() const { return pixels_per_unit_; }

    // The part of the picture shown, in its pixels from the top-left.
    Rect sprite_rect();
    void set_sprite_rect(Rect r);
    // The picture's size in pixels (0 x 0 when the name gives nothing).
    Vec2 texture_size();
    // The quad's width and height in local units, before the object's scale.
    Vec2 world_size();
    // World-space box around the quad.
    Bounds bounds();
    // Fills `out` for drawing; false when there is nothing to draw.
    bool draw_item(DrawItem& out);

private:
    RenderSystem& system();
    void resolve();

    std::string sprite_;
    Color color_{1, 1, 1, 1};
    Vec2 size_{0, 0};               // world units; 0 = from pixels
    float pixels_per_unit_ = 100;   // texture pixels per world unit, > 0
    Rect rect_{0, 0, 0, 0};         // texture pixels; w or h 0 = the whole picture
    bool flip_x_ = false, flip_y_ = false;

    RenderSystem* system_ = nullptr;
    bool dirty_ = true;
    Vec2 texture_px_{0, 0};
    std::shared_ptr<const Material> material_;
    std::string warned_;
};

}  // namespace engine
