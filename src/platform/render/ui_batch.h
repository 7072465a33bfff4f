#pragma once
// 2D quads for the canvas and the immediate GUI, in screen pixels from the
// top-left, y down. A frame's quads go into one buffer; a new draw call
// starts only when the texture changes. Clipping is done on the CPU, so it
// costs no draw calls.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/font.h"
#include "platform/render/gpu.h"
#include "platform/render/rect.h"
#include "platform/render/texture_cache.h"

namespace engine {

class UiBatch {
public:
    // nullptr and `error` if the shader fails; needs a current GL context.
    static std::unique_ptr<UiBatch> create(TextureCache& textures, std::string& error);

    // Starts a frame for a screen (framebuffer) of `size` pixels.
    void begin(Vec2 size);
    void rect(const Rect& r, const Color& c);
    // `uv` picks part of the texture, top-left origin.
    void image(const Rect& r, std::string_view texture, const Color& tint = {}, const Rect& uv = {0, 0, 1, 1});
    void image(const Rect& r, const art::Image* picture, const Color& tint = {}, const Rect& uv = {0, 0, 1, 1});
    void image(const Rect& r, const GpuTexture& texture, const Color& tint = {}, const Rect& uv = {0, 0, 1, 1});
    // One line (or '\n'-split lines) from `top_left`; `size` in pixels.
    void text(Font& font, std::string_view text, Vec2 top_left, float size, const Color& c);
    // Aligned and optionally wrapped inside `box`; returns the text's bounds.
    Rect text(Font& font, std::string_view text, const Rect& box, const TextStyle& style, const Color& c);
    // Later quads are cut to the intersection of every pushed rectangle.
    void push_clip(const Rect& r);
    void pop_clip();
    // Uploads and draws everything since begin().
    void end();

    int draw_calls() const { return draw_calls_; }  // in the last end()
    size_t quad_count() const { return quads_; }

private:
    struct Command {
        const GpuTexture* texture;
        Vec2 white_uv;  // an opaque texel of this texture, or -1 if none known
        uint32_t first_quad, quad_count;
    };

    explicit UiBatch(TextureCache& textures) : textures_(textures) {}
    void use_texture(const GpuTexture& texture, Vec2 white_uv);
    void quad(Rect r, Rect uv, const Color& c);

    TextureCache& textures_;
    Shader shader_;
    GpuMesh mesh_;
    Vec2 screen_{0};
    std::vector<float> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<Command> commands_;
    std::vector<Rect> clips_;
    std::vector<GlyphQuad> glyphs_;
    size_t quads_ = 0;
    int draw_calls_ = 0;
};

}  // namespace engine
