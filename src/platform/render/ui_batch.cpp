/*
 * Turns rectangles, pictures and text into textured quads in memory and draws them in the order
 * they were added. A drawing call first makes sure the last command has a fitting texture, then
 * quad() clips the shape, appends four vertices and counts it in that command. begin() empties the
 * lists for a new frame; end() uploads the quads and makes one draw call per command that has any.
 * Commands keep textures by pointer, so those must live until end().
 */
#include "platform/render/ui_batch.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/shaders.h"

namespace engine {

namespace {

// Rectangles that do not overlap give zero width or height, not a negative size.
Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Marks a texture with no known opaque texel; the tests look only at the sign of x.
constexpr Vec2 kNoWhite{-1, -1};

}  // namespace

std::unique_ptr<UiBatch> UiBatch::create(TextureCache& textures, std::string& error) {
    std::unique_ptr<UiBatch> batch(new UiBatch(textures));
    if (!batch->shader_.build(ui_shader(), error)) return nullptr;
    return batch;
}

void UiBatch::begin(Vec2 size) {
    screen_ = glm::max(size, Vec2(1));
    vertices_.clear();
    commands_.clear();
    clips_.clear();
    quads_ = 0;
}

// Only the last command can be joined, since reaching further back would change what is drawn over
// what. Joining may add a white texel, but kNoWhite leaves a known one in place.
void UiBatch::use_texture(const GpuTexture& texture, Vec2 white_uv) {
    if (!commands_.empty() && commands_.back().texture == &texture) {
        if (white_uv.x >= 0) commands_.back().white_uv = white_uv;
        return;
    }
    commands_.push_back({&texture, white_uv, static_cast<uint32_t>(quads_), 0});
}

void UiBatch::quad(Rect r, Rect uv, const Color& c) {
    if (!clips_.empty()) {
        const Rect cut = intersect(r, clips_.back());
        if (cut.w <= 0 || cut.h <= 0) return;
        // Shrink the uvs in step with the rectangle.
        if (r.w > 0 && r.h > 0) {
            // With r.x = 10, r.w = 100 and a clip from x = 60 past the right edge, uv 0..1 becomes
            // u0 = 0.5 and width 0.5: the picture is cut, not squeezed.
            const float u0 = uv.x + (cut.x - r.x) / r.w * uv.w, v0 = uv.y + (cut.y - r.y) / r.h * uv.h;
            uv = {u0, v0, uv.w * cut.w / r.w, uv.h * cut.h / r.h};
        }
        r = cut;
    }
    if (r.w <= 0 || r.h <= 0 || c.a <= 0) return;
    const float xs[4] = {r.x, r.x + r.w, r.x + r.w, r.x};
    const float ys[4] = {r.y, r.y, r.y + r.h, r.y + r.h};
    const float us[4] = {uv.x, uv.x + uv.w, uv.x + uv.w, uv.x};
    const float vs[4] = {uv.y, uv.y, uv.y + uv.h, uv.y + uv.h};
    for (int k = 0; k < 4; ++k) {
        const float v[GpuMesh::kFloatsPerVertex] = {xs[k], ys[k], 0, 0, 0, 1, us[k], vs[k], c.r, c.g, c.b, c.a};
        vertices_.insert(vertices_.end(), std::begin(v), std::end(v));
    }
    ++commands_.back().quad_count;
    ++quads_;
}

void UiBatch::rect(const Rect& r, const Color& c) {
    // Stays on the current texture when it has a white texel, so a box after text can share the
    // text's draw call. The zero-size uv below puts all four corners on that texel.
    if (commands_.empty() || commands_.back().white_uv.x < 0) use_texture(textures_.white(), {0.5f, 0.5f});
    const Vec2 w = commands_.back().white_uv;
    quad(r, {w.x, w.y, 0, 0}, c);
}

void UiBatch::image(const Rect& r, std::string_view texture, const Color& tint, const Rect& uv) {
    image(r, textures_.get(texture), tint, uv);
}

void UiBatch::image(const Rect& r, const art::Image* picture, const Color& tint, const Rect& uv) {
    image(r, textures_.get(picture), tint, uv);
}

void UiBatch::image(const Rect& r, const GpuTexture& texture, const Color& tint, const Rect& uv) {
    use_texture(texture, &texture == &textures_.white() ? Vec2(0.5f) : kNoWhite);
    quad(r, uv, tint);
}

void UiBatch::text(Font& font, std::string_view text, Vec2 top_left, float size, const Color& c) {
    TextStyle style;
    style.size = size;
    this->text(font, text, {top_left.x, top_left.y, 0, 0}, style, c);
}

Rect UiBatch::text(Font& font, std::string_view text, const Rect& box, const TextStyle& style, const Color& c) {
    glyphs_.clear();
    const Rect bounds = font.layout(text, box, style, glyphs_);
    use_texture(font.texture(), font.white_uv());
    for (const GlyphQuad& g : glyphs_) quad(g.screen, g.uv, c);
    return bounds;
}

// Each entry is already cut by the one below it, so quad() needs only the last.
void UiBatch::push_clip(const Rect& r) { clips_.push_back(clips_.empty() ? r : intersect(r, clips_.back())); }

void UiBatch::pop_clip() {
    if (clips_.empty()) {
        Log::warning("ui batch: pop_clip without a matching push_clip");
        return;
    }
    clips_.pop_back();
}

void UiBatch::end() {
    draw_calls_ = 0;
    if (!clips_.empty()) {
        Log::warning("ui batch: " + std::to_string(clips_.size()) + " clip rectangle(s) left pushed at end of frame");
        clips_.clear();
    }
    if (quads_ == 0) return;
    // A quad's indices depend only on its position, so the list grows and is never rebuilt: with
    // 12 indices present the next base is 12 / 6 * 4 = 8.
    while (indices_.size() < quads_ * 6) {
        const auto base = static_cast<uint32_t>(indices_.size() / 6 * 4);
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh_.upload_interleaved(vertices_, std::span(indices_).first(quads_ * 6));
    glViewport(0, 0, static_cast<GLsizei>(screen_.x), static_cast<GLsizei>(screen_.y));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own source factor so that blending keeps an opaque target opaque: 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    shader_.use();
    shader_.set("u_screen", screen_);
    shader_.set("u_texture", 0);
    mesh_.bind();
    for (const Command& cmd : commands_) {
        // Stays empty when its quads were all clipped away or fully transparent.
        if (cmd.quad_count == 0) continue;
        cmd.texture->bind(0);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.quad_count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(cmd.first_quad) * 6 * sizeof(uint32_t)));
        ++draw_calls_;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
