/*
 * Owns the single drawing context of the process, built completely before it is published and
 * taken apart in a fixed order. Fonts are loaded on first request, from the context when there is
 * one and from a separate pair otherwise.
 */
#include "platform/render/graphics.h"

#include <epoxy/gl.h>

namespace engine {
namespace {
std::unique_ptr<Graphics>& installed() {
    static std::unique_ptr<Graphics> g;
    return g;
}
}  // namespace

Graphics* Graphics::current() { return installed().get(); }

bool Graphics::install(Window& window, std::string& error) {
    std::unique_ptr<Graphics> g(new Graphics(window));
    g->renderer_ = Renderer::create(error);
    if (!g->renderer_) return false;
    g->ui_ = UiBatch::create(g->renderer_->textures(), error);
    if (!g->ui_) return false;
    // Reached only when both parts exist; an earlier failure leaves whatever was installed before
    // untouched.
    installed() = std::move(g);
    return true;
}

void Graphics::begin_frame() {
    const glm::ivec2 size = window_.drawable_size();
    glViewport(0, 0, size.x, size.y);
    // glClear obeys the scissor rectangle, so a leftover one would limit the clear.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.08f, 0.09f, 0.11f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Graphics::uninstall() {
    Graphics* g = current();
    if (!g) return;
    // GL objects go first, while the context lives.
    g->ui_.reset();
    g->regular_.reset();
    g->bold_.reset();
    g->renderer_.reset();
    installed().reset();
}

Font& Graphics::font(bool bold) {
    // Its own copies: these upload atlases that must go with the GL context.
    auto& f = bold ? bold_ : regular_;
    if (!f) f = Font::load_default(bold);
    return *f;
}

// A reference obtained from the context dies with uninstall(), so ask again rather than keep it.
Font& layout_font(bool bold) {
    if (Graphics* g = Graphics::current()) return g->font(bold);
    static std::unique_ptr<Font> regular, heavy;
    auto& f = bold ? heavy : regular;
    if (!f) f = Font::load_default(bold);
    return *f;
}

}  // namespace engine
