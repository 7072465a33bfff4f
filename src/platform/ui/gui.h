#pragma once
// The GUI pass: once a frame every active behaviour's on_gui(Gui&) draws
// pictures, boxes and labels and reads its buttons, immediate-mode style.
// Rectangles are GUI coordinates: real screen pixels, top-left origin, y down.
//
// What a behaviour draws takes the `depth` it has when its on_gui returns;
// lower depths draw in front. Each behaviour starts with depth 0, white
// colours and the default skin. Headless runs record the same commands and
// buttons still answer the pointer, so GUI logic runs without a window.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/render/font.h"
#include "platform/render/rect.h"
#include "platform/ui/gui_skin.h"
#include "tools/art/image.h"

namespace engine {

struct Screen;
class UiDrawList;

struct GuiCommand {
    enum class Kind { solid, texture, picture, text };
    Kind kind = Kind::solid;
    Rect rect;                          // GUI coordinates
    Color color;
    int depth = 0;                      // of the behaviour that drew it
    uint32_t sequence = 0;              // recording order
    uint32_t text_begin = 0, text_size = 0;  // texture name or text, in the GUI's text store
    const art::Image* picture = nullptr;
    TextStyle style;
    bool bold = false;
};

class Gui {
public:
    int depth = 0;
    Color color{1, 1, 1, 1};          // tints everything drawn
    Color content_color{1, 1, 1, 1};  // further tints text

    // Null goes back to the default skin; the skin must outlive the pass.
    void set_skin(const GuiSkin* skin) { skin_ = skin; }
    const GuiSkin& skin() const { return skin_ ? *skin_ : GuiSkin::default_skin(); }
    int screen_width() const { return screen_w_; }
    int screen_height() const { return screen_h_; }

    // Stretched over the rectangle.
    void draw_texture(const Rect& r, std::string_view texture);
    void draw_texture(const Rect& r, const art::Image* picture);  // must outlive the frame
    void box(const Rect& r, std::string_view text = {});
    void box(const Rect& r, std::string_view text, const GuiStyle& style);
    void label(const Rect& r, std::string_view text);
    void label(const Rect& r, std::string_view text, const GuiStyle& style);
    // True in the frame a pointer that pressed inside the rectangle lets go inside it.
    bool button(const Rect& r, std::string_view text);
    bool button(const Rect& r, std::string_view text, const GuiStyle& style);

    // ---- driven by the UI system ----
    // This frame's pointers (the frame's input is in).
    void begin_frame(const Input& input, const Screen& screen);
    // Forgets the last pass's commands.
    void begin_pass();
    void begin_behaviour();
    void end_behaviour();
    // Orders the frame's commands for drawing.
    void finish();
    void emit(UiDrawList& list) const;

    // Recording order; draw_order() indexes it back to front.
    const std::vector<GuiCommand>& commands() const { return commands_; }
    const std::vector<uint32_t>& draw_order() const { return order_; }
    std::string_view text_of(const GuiCommand& c) const {
        return std::string_view(text_).substr(c.text_begin, c.text_size);
    }

private:
    struct Pointer {
        int id;
        Vec2 press;  // GUI coordinates
        Vec2 at;
        bool released;  // let go this frame
    };
    GuiCommand& add(GuiCommand::Kind kind, const Rect& r, const Color& c, std::string_view text = {});
    void add_text(const Rect& r, std::string_view text, const GuiStyle& style);
    void background(const Rect& r, const GuiStyle& style, bool pressed);
    Pointer* pointer(int id);
    void track(int id, Vec2 at, bool began, bool ended);
    void forget_missing_touches(const Input& input);
    Vec2 to_gui(Vec2 screen_point) const { return {screen_point.x, static_cast<float>(screen_h_) - screen_point.y}; }

    const GuiSkin* skin_ = nullptr;
    int screen_w_ = 0, screen_h_ = 0;
    std::vector<GuiCommand> commands_;
    std::vector<uint32_t> order_;
    std::string text_;
    size_t behaviour_first_ = 0;
    std::vector<Pointer> pointers_;
};

}  // namespace engine
