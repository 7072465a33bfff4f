#pragma once
// The drawing context of a windowed run: the window, its renderer, the UI
// batch and the fonts. The executable installs it after opening the window;
// headless runs have none, and components then draw nothing (camera maths and
// layout still work without it).
#include <memory>

#include "platform/render/font.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_batch.h"
#include "platform/render/window.h"

namespace engine {

class Graphics {
public:
    // Null when headless.
    static Graphics* current();
    // Creates the renderer and UI batch for an open window (its GL context
    // current). False with a message when GL objects cannot be made.
    static bool install(Window& window, std::string& error);
    // Destroys them while the window's context still exists.
    static void uninstall();

    // Clears the whole frame, so a scene without cameras still shows a clean screen.
    void begin_frame();

    Window& window() { return window_; }
    Renderer& renderer() { return *renderer_; }
    UiBatch& ui() { return *ui_; }
    // DejaVu Sans (or the built-in fallback), loaded once.
    Font& font(bool bold = false);

private:
    explicit Graphics(Window& w) : window_(w) {}
    Window& window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<UiBatch> ui_;
    std::unique_ptr<Font> regular_, bold_;
};

// Fonts for layout without GL (headless text measuring uses the same metrics).
Font& layout_font(bool bold = false);

}  // namespace engine
