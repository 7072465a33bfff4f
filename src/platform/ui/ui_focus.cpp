/*
 * Moves a highlighted focus between buttons from keys and pad, and clicks the focused one through
 * the UI system. update turns the frame's input into one Command; back is handled at once, while
 * the others first need a focus that is showing and still valid. gather lists the reachable
 * buttons with their rectangles, and act picks among them by direction or by list order. focused_
 * and shown_ are separate state: a pointer press clears only shown_, so code should ask focused()
 * for what is visible. settle repairs the focus when its button can no longer be used.
 */
#include "platform/ui/ui_focus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace engine {

namespace {
// A button counts as lying ahead only when its centre is past this share of
// the focused button's own extent, so a row with uneven heights does not
// answer "up" with its neighbour.
constexpr float kAheadShare = 0.25f;  // of the focused rect's width or height, 0..0.5
// Sideways distance costs this much more than distance ahead: the button in
// line wins over a nearer one off to the side.
constexpr float kSidewaysWeight = 2.0f;  // unitless, >= 1

Vec2 centre(const Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

bool pad_down(const Input& in, PadButton a, PadButton b) { return in.get_pad_button_down(a) || in.get_pad_button_down(b); }

bool focusable(const UiButton& b) {
    return b.focus != "none" && b.usable() && b.game_object().active_in_hierarchy();
}

// Walks depth first, a parent before its children, which gives the list its drawing order. The
// root takes the rectangle passed in, whatever its own layout says.
void collect(UiSystem& ui, GameObject& node, const Rect& parent, Vec2 scale, bool root,
             std::vector<UiFocus::Candidate>& out) {
    if (!node.active_in_hierarchy()) return;
    const UiRect* layout = node.get_component<UiRect>();
    const Rect r = root || !layout ? parent : layout->layout(parent, scale);
    // The hit test at the centre must come back to this very object. A label on the button still
    // counts, as the search climbs from it to the button, but a panel covering the centre rules
    // the button out.
    if (auto* b = node.get_component<UiButton>(); b && focusable(*b) && ui.pointer_target_at(centre(r)) == &node)
        out.push_back({b, r});
    const Vec2 below = UiRect::scale_below(node, scale);
    for (size_t i = 0; i < node.child_count(); ++i) collect(ui, node.child(i), r, below, false, out);
}
}  // namespace

UiFocus::Command UiFocus::command(const Input& in) {
    // One command per frame: when several keys go down together the earliest test wins, so up
    // beats Enter. Shift, unlike the others, is read as held, because it is normally down before
    // Tab.
    if (in.get_key_down(Key::up) || pad_down(in, PadButton::dpad_up, PadButton::stick_up)) return Command::up;
    if (in.get_key_down(Key::down) || pad_down(in, PadButton::dpad_down, PadButton::stick_down)) return Command::down;
    if (in.get_key_down(Key::left) || pad_down(in, PadButton::dpad_left, PadButton::stick_left)) return Command::left;
    if (in.get_key_down(Key::right) || pad_down(in, PadButton::dpad_right, PadButton::stick_right))
        return Command::right;
    if (in.get_key_down(Key::tab))
        return in.get_key(Key::left_shift) || in.get_key(Key::right_shift) ? Command::previous : Command::next;
    if (in.get_key_down(Key::enter) || in.get_key_down(Key::space) || in.get_pad_button_down(PadButton::a))
        return Command::press;
    if (in.get_key_down(Key::escape) || in.get_pad_button_down(PadButton::b)) return Command::back;
    return Command::none;
}

void UiFocus::focus_on(UiButton& button) {
    // Usability is not checked here; the next settle moves the focus on if the button cannot hold
    // it.
    focused_ = &button;
    shown_ = true;
}

UiButton* UiFocus::focused() const { return shown_ ? focused_.get() : nullptr; }

bool UiFocus::ring(Rect& screen_rect) const {
    UiButton* b = focused();
    Vec2 scale;
    return b && UiRect::resolve(b->game_object(), screen_rect, scale);
}

void UiFocus::gather(UiSystem& ui, std::vector<Candidate>& out) {
    out.clear();
    // A copy: the reachability raycasts re-sort the system's list.
    const std::vector<Canvas*> canvases = ui.canvases();
    const Screen& s = ui.world().screen();
    const Rect whole{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    // Goes from the top canvas down and stops at the first that yields a button. Nested canvases
    // are skipped because collect reaches them through their root.
    for (size_t i = canvases.size(); i-- > 0 && out.empty();) {
        Canvas* c = canvases[i];
        if (c && c->is_active_and_enabled() && c->is_root())
            collect(ui, c->game_object(), whole, Vec2(c->scale_factor()), true, out);
    }
}

int UiFocus::nearest(const std::vector<Candidate>& candidates, const Rect& from, Vec2 direction) {
    const Vec2 at = centre(from);
    const float extent = std::fabs(direction.x) > 0 ? from.w : from.h;
    int best = -1;
    float best_score = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const Vec2 d = centre(candidates[i].rect) - at;
        const float ahead = glm::dot(d, direction);
        // Drops buttons behind, level with or barely ahead of the focus, the focused button itself
        // included, as its distance is 0. For a focused button 100 wide and a move to the right, a
        // centre must lie more than 25 pixels further right.
        if (ahead <= extent * kAheadShare) continue;
        // The cross product with a unit direction gives the sideways distance. Moving right, a
        // button at offset (120, 0) scores 120, while one at (60, 40) scores 60 + 2 * 40 = 140 and
        // loses although it is closer.
        const float score = ahead + kSidewaysWeight * std::fabs(d.x * direction.y - d.y * direction.x);
        // A strict comparison, so on equal scores the button earlier in the list stays chosen.
        if (best < 0 || score < best_score) {
            best = static_cast<int>(i);
            best_score = score;
        }
    }
    return best;
}

bool UiFocus::still_focusable(UiSystem& ui) const {
    UiButton* b = focused_.get();
    Rect r;
    Vec2 scale;
    // The same tests as in collect, made for one button without walking the canvases.
    if (!b || !focusable(*b) || !UiRect::resolve(b->game_object(), r, scale)) return false;
    return ui.pointer_target_at(centre(r)) == &b->game_object();
}

void UiFocus::show_default() {
    // The panel's first button that is not its way back.
    focused_ = candidates_.front().button;
    for (const Candidate& c : candidates_)
        if (c.button->focus != "back") {
            focused_ = c.button;
            break;
        }
    shown_ = true;
}

void UiFocus::press_back(UiSystem& ui) {
    gather(ui, candidates_);
    for (const Candidate& c : candidates_)
        if (c.button->focus == "back") {
            // Follows the click only if the focus already shows, so Escape alone does not bring up
            // the ring.
            if (shown_) focused_ = c.button;
            ui.click_object(c.button->game_object());
            // Only the first back button is pressed, and the loop is left at once because the
            // click may have changed the panel.
            return;
        }
}

void UiFocus::act(UiSystem& ui, Command c) {
    if (c == Command::press) {
        // focused_ is not null here: update calls act only after settle has returned true.
        ui.click_object(focused_->game_object());
        return;
    }
    gather(ui, candidates_);
    int current = -1;
    for (size_t i = 0; i < candidates_.size(); ++i)
        if (candidates_[i].button == focused_.get()) current = static_cast<int>(i);
    // Without the focused button in the list there is no rectangle to start from, so the focus
    // stays.
    if (current < 0) return;
    const int n = static_cast<int>(candidates_.size());
    int next = -1;
    const Rect& from = candidates_[static_cast<size_t>(current)].rect;
    switch (c) {
        // The rectangles have y up, so up is +1.
        case Command::up: next = nearest(candidates_, from, {0, 1}); break;
        case Command::down: next = nearest(candidates_, from, {0, -1}); break;
        case Command::left: next = nearest(candidates_, from, {-1, 0}); break;
        case Command::right: next = nearest(candidates_, from, {1, 0}); break;
        case Command::next: next = (current + 1) % n; break;
        // Adding n keeps the left side of % from going negative: from index 0 of 4, (0 + 4 - 1) %
        // 4 = 3, the last button.
        case Command::previous: next = (current + n - 1) % n; break;
        default: break;
    }
    // With no button in that direction nearest gives -1 and the focus does not wrap.
    if (next >= 0) focused_ = candidates_[static_cast<size_t>(next)].button;
}

bool UiFocus::settle(UiSystem& ui) {
    if (!shown_) return false;
    if (still_focusable(ui)) return true;
    // Its button went (a panel closed or opened): the new panel's first one.
    gather(ui, candidates_);
    if (candidates_.empty()) {
        shown_ = false;
        focused_ = nullptr;
        return false;
    }
    show_default();
    return false;
}

void UiFocus::update(UiSystem& ui, const Input& in) {
    const bool pointer_pressed =
        in.get_mouse_button_down(0) ||
        std::any_of(in.touches().begin(), in.touches().end(), [](const Touch& t) { return t.phase == TouchPhase::began; });
    if (pointer_pressed) shown_ = false;
    const Command c = command(in);
    if (c == Command::none) return;
    if (c == Command::back) {
        press_back(ui);  // works whether the ring shows or not
        return;
    }
    if (shown_) {
        // If settle had to move the focus, this key is spent on showing the new place; acting as
        // well could press a button the player had not seen focused.
        if (settle(ui)) act(ui, c);
        return;
    }
    gather(ui, candidates_);
    if (!candidates_.empty()) show_default();
}

}  // namespace engine
