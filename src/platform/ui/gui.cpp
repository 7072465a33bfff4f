/*
 * Records what behaviours draw as a flat list of commands, answers their buttons at once from
 * tracked pointers, and later replays the list into a UiDrawList back to front. The order is
 * begin_frame, begin_pass, a begin_behaviour and end_behaviour pair around each behaviour's
 * drawing, then finish and emit. Pointers carry over between frames, while commands, text and draw
 * order are rebuilt each pass and refer to one another by offset or index.
 */
#include "platform/ui/gui.h"

#include <algorithm>
#include <limits>

#include "platform/core/world.h"
#include "platform/ui/ui_draw_list.h"

namespace engine {

namespace {
constexpr int kMouse = std::numeric_limits<int>::min();  // touch ids are never this

Color tinted(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Sizes stop at zero: with padding 4, a width of 100 becomes 92 and a width of 6 becomes 0, not
// -2.
Rect inset(const Rect& r, float by) {
    const float p = std::clamp(by, 0.0f, 64.0f);
    return {r.x + p, r.y + p, std::max(0.0f, r.w - 2 * p), std::max(0.0f, r.h - 2 * p)};
}
}  // namespace

// ---- recording ------------------------------------------------------------------

GuiCommand& Gui::add(GuiCommand::Kind kind, const Rect& r, const Color& c, std::string_view text) {
    GuiCommand& cmd = commands_.emplace_back();
    cmd.kind = kind;
    cmd.rect = r;
    cmd.color = c;
    cmd.depth = depth;
    cmd.sequence = static_cast<uint32_t>(commands_.size() - 1);
    // Taken before the append, so it marks where this text starts. Offsets stay valid when text_
    // grows and moves; pointers would not.
    cmd.text_begin = static_cast<uint32_t>(text_.size());
    cmd.text_size = static_cast<uint32_t>(text.size());
    text_.append(text);
    return cmd;
}

void Gui::draw_texture(const Rect& r, std::string_view texture) {
    add(texture.empty() ? GuiCommand::Kind::solid : GuiCommand::Kind::texture, r, color, texture);
}

void Gui::draw_texture(const Rect& r, const art::Image* picture) {
    add(picture ? GuiCommand::Kind::picture : GuiCommand::Kind::solid, r, color).picture = picture;
}

void Gui::add_text(const Rect& r, std::string_view text, const GuiStyle& style) {
    if (text.empty()) return;
    // The reference lasts only until the next add(), which may reallocate commands_.
    GuiCommand& cmd = add(GuiCommand::Kind::text, inset(r, style.padding),
                          tinted(tinted(style.text_color, color), content_color), text);
    cmd.style = text_style(style.alignment, std::clamp(style.font_size, 1.0f, 512.0f), style.wrap);
    cmd.bold = style.bold;
}

void Gui::background(const Rect& r, const GuiStyle& style, bool pressed) {
    // A pressed fill with alpha 0 counts as unset, so the normal background stays.
    const Color fill = tinted(pressed && style.pressed_background.a > 0 ? style.pressed_background : style.background,
                              color);
    if (!style.background_texture.empty()) add(GuiCommand::Kind::texture, r, fill, style.background_texture);
    else if (fill.a > 0) add(GuiCommand::Kind::solid, r, fill);
}

void Gui::box(const Rect& r, std::string_view text) { box(r, text, skin().box); }

void Gui::box(const Rect& r, std::string_view text, const GuiStyle& style) {
    background(r, style, false);
    add_text(r, text, style);
}

void Gui::label(const Rect& r, std::string_view text) { label(r, text, skin().label); }

void Gui::label(const Rect& r, std::string_view text, const GuiStyle& style) { add_text(r, text, style); }

bool Gui::button(const Rect& r, std::string_view text) { return button(r, text, skin().button); }

bool Gui::button(const Rect& r, std::string_view text, const GuiStyle& style) {
    bool pressed = false, clicked = false;
    for (const Pointer& p : pointers_) {
        // Both the press and the current position must be inside: sliding off cancels, sliding
        // back on restores.
        if (!r.contains(p.press.x, p.press.y) || !r.contains(p.at.x, p.at.y)) continue;
        (p.released ? clicked : pressed) = true;
    }
    background(r, style, pressed);
    add_text(r, text, style);
    return clicked;
}

// ---- the pass ---------------------------------------------------------------------

Gui::Pointer* Gui::pointer(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void Gui::track(int id, Vec2 at, bool began, bool ended) {
    Pointer* p = pointer(id);
    // A press restarts an entry with the same id. It then falls through, so a tap that begins and
    // ends in one frame still counts as released.
    if (began) {
        if (!p) p = &pointers_.emplace_back();
        *p = {id, at, at, false};
    }
    if (!p) return;  // pressed before the GUI was watching
    p->at = at;
    p->released = ended;
}

void Gui::forget_missing_touches(const Input& input) {
    // True erases: a touch that is canceled or no longer reported goes without a click.
    std::erase_if(pointers_, [&](const Pointer& p) {
        if (p.id == kMouse) return false;
        for (const Touch& t : input.touches())
            if (t.id == p.id) return t.phase == TouchPhase::canceled;
        return true;
    });
}

void Gui::begin_frame(const Input& input, const Screen& screen) {
    // Set before any to_gui() call, which flips y using the height.
    screen_w_ = screen.width;
    screen_h_ = screen.height;
    // Most frames nothing points at all: nothing to track or forget.
    const bool mouse_busy = input.mouse_button_active(0);
    // A pointer released last frame keeps the list non-empty, so the next frame gets past this and
    // removes it.
    if (pointers_.empty() && !mouse_busy && input.touches().empty()) return;
    std::erase_if(pointers_, [](const Pointer& p) { return p.released; });

    const Vec2 mouse = to_gui(input.mouse_position());
    if (mouse_busy)
        track(kMouse, mouse, input.get_mouse_button_down(0), input.get_mouse_button_up(0));
    else
        std::erase_if(pointers_, [](const Pointer& p) { return p.id == kMouse; });

    forget_missing_touches(input);
    for (const Touch& t : input.touches()) {
        if (t.phase == TouchPhase::canceled) continue;
        track(t.id, to_gui(t.position), t.phase == TouchPhase::began, t.phase == TouchPhase::ended);
    }
}

void Gui::begin_pass() {
    // Cleared together, since commands point into text_ and order_ points into commands_.
    commands_.clear();
    order_.clear();
    text_.clear();
}

void Gui::begin_behaviour() {
    depth = 0;
    color = content_color = Color{1, 1, 1, 1};
    skin_ = nullptr;
    behaviour_first_ = commands_.size();
}

void Gui::end_behaviour() {
    // Overwrites the depth add() stamped: drawing at 0 and then setting depth to 5 moves this
    // behaviour's commands to 5, and earlier behaviours keep theirs.
    for (size_t i = behaviour_first_; i < commands_.size(); ++i) commands_[i].depth = depth;
}

void Gui::finish() {
    order_.resize(commands_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<uint32_t>(i);
    // Highest depth first, so the lowest ends up in front; ties keep their order.
    std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
        if (commands_[a].depth != commands_[b].depth) return commands_[a].depth > commands_[b].depth;
        // std::sort is not stable, so the index breaks ties: depths 0, 5, 0 give the order 1, 0,
        // 2.
        return a < b;
    });
}

void Gui::emit(UiDrawList& list) const {
    // Empty until finish() has run, so emitting earlier in a pass draws nothing.
    for (uint32_t i : order_) {
        const GuiCommand& c = commands_[i];
        switch (c.kind) {
            case GuiCommand::Kind::solid: list.solid(c.rect, c.color); break;
            case GuiCommand::Kind::texture: list.image(c.rect, text_of(c), c.color); break;
            case GuiCommand::Kind::picture: list.image(c.rect, c.picture, c.color); break;
            case GuiCommand::Kind::text: list.text(c.rect, text_of(c), c.style, c.bold, c.color); break;
        }
    }
}

}  // namespace engine
