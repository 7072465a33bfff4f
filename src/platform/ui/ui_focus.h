#pragma once
// Keyboard and gamepad focus for the canvas buttons, so every menu and panel
// works without a pointer. Arrows, the d-pad or the left stick move the focus
// to the nearest button in that direction, Tab / Shift+Tab step through the
// buttons in drawing order, Enter, Space or the pad's A press the focused one,
// and Escape or B press the panel's back button (UiButton focus "back").
//
// The buttons that can take focus are those a pointer could press now: active,
// interactable, not marked focus "none" (driving controls, which the keys
// already work), and reachable at their centre, so a panel's backdrop keeps
// the focus off what lies under it. Only the top-most canvas holding such a
// button counts.
//
// The focus shows (and a press acts) only after a navigation key: the first
// one shows the ring on the panel's first button. A pointer press hides it,
// and so does a moment with nothing to focus (a level being driven, a loading
// screen), so a key meant for driving never presses a panel by surprise.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/render/rect.h"

namespace engine {

class Input;
class UiButton;
class UiSystem;

class UiFocus {
public:
    enum class Command { none, up, down, left, right, next, previous, press, back };

    // This frame's navigation command from the keys and the pad.
    static Command command(const Input& in);
    // Reads the frame's input after the pointers were routed.
    void update(UiSystem& ui, const Input& in);
    // Moves a shown focus whose button went to the top panel's first button,
    // or hides it; true when it stayed where it was.
    bool settle(UiSystem& ui);

    // Shows the focus on that button (a screen's own choice of where to start).
    void focus_on(UiButton& button);
    // The focused button while the focus shows, else null.
    UiButton* focused() const;
    // Its rectangle in screen pixels (bottom-left origin); false when none shows.
    bool ring(Rect& screen_rect) const;

    struct Candidate {
        UiButton* button;
        Rect rect;  // screen pixels, bottom-left origin
    };
    // The buttons that can take focus now, in drawing order.
    void gather(UiSystem& ui, std::vector<Candidate>& out);
    // The candidate nearest `from` in the direction (unit, y up), or -1.
    static int nearest(const std::vector<Candidate>& candidates, const Rect& from, Vec2 direction);

private:
    bool still_focusable(UiSystem& ui) const;
    void show_default();
    void act(UiSystem& ui, Command c);
    void press_back(UiSystem& ui);

    Ref<UiButton> focused_;
    bool shown_ = false;
    std::vector<Candidate> candidates_;
};

}  // namespace engine
