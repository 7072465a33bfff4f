/*
 * Turns fed events into state that can be polled during a frame: held flags, down and up edges,
 * touch phases and axis values. begin_frame has to run before a frame's events, because it clears
 * the old edges, ages the touches and only then runs the queued feeds. A button release or touch
 * end that lands in the same frame as its start is held back until the next begin_frame, so both
 * ends of a tap can be read. Touches and their bookkeeping share indices across two vectors, which
 * are grown and compacted together. Axis reads combine overrides, held key positions and the
 * gamepad when asked.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace engine {
namespace {

// The position in this list is the Key value, so it must follow the enum's order. A list shorter
// than kKeyCount would still compile and leave null pointers at its end.
constexpr std::array<const char*, kKeyCount> kKeyNames = {
    "none",
    "up", "down", "left", "right",
    "space", "escape", "enter", "backspace", "tab",
    "left_shift", "right_shift", "left_ctrl", "right_ctrl", "left_alt", "right_alt", "page_up", "page_down",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
};

// Same order as PadButton: pad_button_from_name casts the index straight to the enum.
constexpr std::array<const char*, kPadButtonCount> kPadButtonNames = {
    "a", "b", "x", "y", "back", "start",
    "dpad_up", "dpad_down", "dpad_left", "dpad_right",
    "stick_up", "stick_down", "stick_left", "stick_right",
};

// Stick values this close to rest read 0, so a worn stick does not creep;
// the rest of the travel is rescaled to still reach 1.
constexpr float kGamepadDeadZone = 0.15f;  // fraction of full travel, 0..1

constexpr int kTouchReserve = 16;  // fingers tracked before the vectors grow

// Same order as Input::Axis and kAxisControls. One index serves the names, the controls, the
// overrides and the gamepad values.
constexpr std::array<std::string_view, 3> kAxisNames = {"Vertical", "Horizontal", "Jump"};

// Each axis' positive and negative control (the jump has no negative one).
struct AxisControls {
    Control positive;
    std::optional<Control> negative;
};
constexpr std::array<AxisControls, 3> kAxisControls = {{
    {Control::accelerate, Control::reverse},
    {Control::steer_right, Control::steer_left},
    {Control::handbrake, std::nullopt},
}};

// Folds only the letters of `a`, so `b` must already be lower case. The callers pass the looked-up
// name first and a lower-case literal or table entry second.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char ca = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (ca != b[i]) return false;
    }
    return true;
}

float apply_dead_zone(float v) {
    float magnitude = std::fabs(v);
    if (!(magnitude > kGamepadDeadZone)) return 0;  // also catches NaN
    // Travel is measured from the edge of the dead zone, so output starts near 0 there instead of
    // jumping to 0.15. A value of 0.575 gives 0.425 / 0.85 = 0.5, and anything past full travel is
    // capped at 1.
    float scaled = std::min((magnitude - kGamepadDeadZone) / (1 - kGamepadDeadZone), 1.0f);
    return std::copysign(scaled, v);
}

bool is_finished(TouchPhase phase) { return phase == TouchPhase::ended || phase == TouchPhase::canceled; }

}  // namespace

Key key_from_name(std::string_view name) {
    // Aliases that the table does not hold, so they are tried before it.
    if (equal_ignoring_case(name, "esc")) return Key::escape;
    if (equal_ignoring_case(name, "return")) return Key::enter;
    for (int i = 1; i < kKeyCount; ++i) {
        if (equal_ignoring_case(name, kKeyNames[static_cast<size_t>(i)])) return static_cast<Key>(i);
    }
    return Key::none;
}

const char* key_name(Key key) {
    auto i = static_cast<int>(key);
    return i >= 0 && i < kKeyCount ? kKeyNames[static_cast<size_t>(i)] : "none";
}

// Compares exactly, unlike key_from_name: "A" or "Start" is not found.
std::optional<PadButton> pad_button_from_name(std::string_view name) {
    for (int i = 0; i < kPadButtonCount; ++i)
        if (name == kPadButtonNames[static_cast<size_t>(i)]) return static_cast<PadButton>(i);
    return std::nullopt;
}

const char* touch_phase_name(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::began: return "began";
        case TouchPhase::moved: return "moved";
        case TouchPhase::stationary: return "stationary";
        case TouchPhase::ended: return "ended";
        case TouchPhase::canceled: return "canceled";
    }
    return "?";
}

void Input::ButtonState::press() {
    if (release_pending) {
        release_pending = false;  // pressed again before the frame ended: still held
        return;
    }
    if (held) return;  // key repeat
    held = true;
    went_down = true;
}

void Input::ButtonState::release() {
    // Letting go of a button that is not down, or whose release is already waiting, does nothing.
    // A late "up" after release_all therefore adds no second up edge.
    if (!held || release_pending) return;
    if (went_down) {
        release_pending = true;  // the down edge must be seen this frame first
        return;
    }
    // The press came in an earlier frame, so the up edge shows at once. Another press in this same
    // frame sets went_down as well, and readers then see both edges.
    held = false;
    went_up = true;
}

// For a tap inside frame 1, the press sets held and went_down and the release only sets
// release_pending. This call at the start of frame 2 clears went_down, drops held and raises
// went_up, and the call for frame 3 clears that. Readers see "down" in frame 1 and "up" in frame
// 2.
void Input::ButtonState::next_frame() {
    went_down = false;
    went_up = false;
    if (release_pending) {
        release_pending = false;
        held = false;
        went_up = true;
    }
}

Input::Input() {
    touches_.reserve(kTouchReserve);
    tracks_.reserve(kTouchReserve);
}

void Input::begin_frame(float real_time_seconds) {
    now_ = real_time_seconds;
    // Clearing must precede the queued feeds below, or the edges those feeds raise would be wiped
    // before anyone read them.
    if (edges_) clear_edges();
    if (!touches_.empty()) next_touch_phases();
    if (queued_.empty()) return;
    std::vector<std::function<void(Input&)>> feeds;
    // Swapped into a local so that a feed may call feed_next_frame itself: the new entry lands in
    // the emptied queue, waits for the next frame and cannot disturb this loop.
    feeds.swap(queued_);
    for (const auto& feed : feeds) feed(*this);
}

void Input::feed_next_frame(std::function<void(Input&)> feed) { queued_.push_back(std::move(feed)); }

void Input::next_touch_phases() {
    // Has to come first: the loop below would turn last frame's ended touches back into stationary
    // ones.
    drop_finished_touches();
    for (size_t i = 0; i < touches_.size(); ++i) {
        Touch& t = touches_[i];
        TouchTrack& track = tracks_[i];
        t.delta = Vec2(0, 0);
        // Uses the old changed_at, so it must be read before a pending end moves that to now_. A
        // finger that landed at 1.0 s and rests reads 0.5 at 1.5 s.
        t.delta_time = now_ - track.changed_at;
        if (track.end_pending) {
            t.phase = track.end_phase;
            track.end_pending = false;
            track.changed_at = now_;
        } else {
            t.phase = TouchPhase::stationary;
        }
    }
}

void Input::clear_edges() {
    edges_ = false;
    auto next = [this](ButtonState& s) {
        s.next_frame();
        edges_ |= s.went_up;  // a release held back a frame: its edge is cleared next time
    };
    for (ButtonState& k : keys_) next(k);
    for (ButtonState& k : positions_) next(k);
    for (ButtonState& b : mouse_buttons_) next(b);
    for (ButtonState& b : pad_buttons_) next(b);
}

void Input::drop_finished_touches() {
    // In place, so the vectors keep their storage from frame to frame.
    size_t kept = 0;
    for (size_t i = 0; i < touches_.size(); ++i) {
        if (is_finished(touches_[i].phase)) continue;
        // `kept` never runs ahead of `i`, so no unread entry is overwritten. Both vectors get the
        // same moves, which keeps each touch paired with its track.
        touches_[kept] = touches_[i];
        tracks_[kept] = tracks_[i];
        ++kept;
    }
    touches_.resize(kept);
    tracks_.resize(kept);
}

void Input::set_key(Key key, bool pressed) { set_key(key, key, pressed); }

void Input::set_key(Key label, Key position, bool pressed) {
    // Feeds one bank, and a key that is none or out of range skips that bank alone. On an AZERTY
    // keyboard the key that sits at the US W prints Z, so it arrives as label z and position w:
    // get_key answers to z, get_key_at to w.
    auto feed = [&](std::array<ButtonState, kKeyCount>& bank, Key key) {
        auto i = static_cast<int>(key);
        if (key == Key::none || i < 0 || i >= kKeyCount) return;
        ButtonState& state = bank[static_cast<size_t>(i)];
        pressed ? state.press() : state.release();
        edges_ = true;
    };
    feed(keys_, label);
    feed(positions_, position);
}

void Input::set_mouse_position(Vec2 screen_point) { mouse_position_ = screen_point; }

void Input::set_mouse_button(int button, bool pressed) {
    if (button < 0 || button >= kMouseButtons) return;
    ButtonState& state = mouse_buttons_[static_cast<size_t>(button)];
    pressed ? state.press() : state.release();
    edges_ = true;
}

int Input::find_live_touch(int id) const {
    for (size_t i = 0; i < touches_.size(); ++i) {
        // A touch that has ended, or whose end is waiting, no longer owns its id. If the platform
        // reuses the id within that frame, touch_down starts a second entry instead of reviving
        // the first.
        if (touches_[i].id == id && !is_finished(touches_[i].phase) && !tracks_[i].end_pending) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void Input::touch_down(int id, Vec2 p) {
    if (find_live_touch(id) >= 0) {
        touch_move(id, p);  // a lost "up" from the platform: treat as the same finger
        return;
    }
    touches_.push_back(Touch{id, TouchPhase::began, p, Vec2(0, 0), 0});
    tracks_.push_back(TouchTrack{now_, false, TouchPhase::ended});
}

void Input::touch_move(int id, Vec2 p) {
    int i = find_live_touch(id);
    if (i < 0) return;
    Touch& t = touches_[static_cast<size_t>(i)];
    TouchTrack& track = tracks_[static_cast<size_t>(i)];
    if (t.phase == TouchPhase::began) {
        t.position = p;  // a touch has no movement in the frame it lands
        return;
    }
    if (p == t.position) return;
    // Only the first movement in a frame measures the time since the last change; a second one
    // would measure from now_ and read 0.
    if (t.phase == TouchPhase::stationary) {
        t.phase = TouchPhase::moved;
        t.delta_time = now_ - track.changed_at;
        track.changed_at = now_;
    }
    // Adds up over a frame's events: x going 10, 13, 18 leaves a delta of 8.
    t.delta += p - t.position;
    t.position = p;
}

// Ends a live touch as ended or canceled. `p` is null when no final position is known, and the
// touch then keeps its last position and delta.
void Input::end_touch(int id, const Vec2* p, TouchPhase phase) {
    int i = find_live_touch(id);
    if (i < 0) return;
    Touch& t = touches_[static_cast<size_t>(i)];
    TouchTrack& track = tracks_[static_cast<size_t>(i)];
    if (t.phase == TouchPhase::began) {
        if (p) t.position = *p;
        track.end_pending = true;  // a tap: "began" now, the end next frame
        track.end_phase = phase;
        return;
    }
    // A finger that already moved this frame has had its delta_time set by touch_move.
    if (t.phase == TouchPhase::stationary) {
        t.delta_time = now_ - track.changed_at;
        track.changed_at = now_;
    }
    if (p) {
        t.delta += *p - t.position;
        t.position = *p;
    }
    t.phase = phase;
}

void Input::touch_up(int id, Vec2 p) { end_touch(id, &p, TouchPhase::ended); }

void Input::touch_cancel(int id) { end_touch(id, nullptr, TouchPhase::canceled); }

int Input::axis_index(std::string_view axis) const {
    for (size_t i = 0; i < kAxisNames.size(); ++i) {
        if (kAxisNames[i] == axis) return static_cast<int>(i);
    }
    // Remembers the name before logging, so an axis polled every frame warns once. The list is
    // mutable because const readers come through here too.
    if (std::find(warned_axes_.begin(), warned_axes_.end(), axis) == warned_axes_.end()) {
        warned_axes_.emplace_back(axis);
        Log::warning("input: unknown axis \"" + std::string(axis) +
                     "\" (known: Vertical, Horizontal, Jump); it reads 0");
    }
    return -1;
}

void Input::set_axis_override(std::string_view axis, std::optional<float> value) {
    int i = axis_index(axis);
    if (i >= 0) overrides_[static_cast<size_t>(i)] = value;
}

void Input::set_gamepad_axis(std::string_view axis, float value) {
    int i = axis_index(axis);
    // Stored as given; the dead zone is applied on reading, in get_axis.
    if (i >= 0) gamepad_[static_cast<size_t>(i)] = value;
}

void Input::set_gamepad_stick(Vec2 stick) { stick_ = stick; }

// The dead zone works on each axis separately: (0.1, 1) reads (0, 1), so a nearly straight push
// reads as exactly straight.
Vec2 Input::gamepad_stick() const { return {apply_dead_zone(stick_.x), apply_dead_zone(stick_.y)}; }

void Input::set_pad_button(PadButton button, bool pressed) {
    // A negative value becomes a huge size_t, so one comparison rejects both ends of the range.
    auto i = static_cast<size_t>(button);
    if (i >= pad_buttons_.size()) return;
    pressed ? pad_buttons_[i].press() : pad_buttons_[i].release();
    edges_ = true;
}

// Goes through the normal release path, so a button pressed this very frame still shows its down
// edge now and its up edge in the next. Axis overrides are left alone: a script's hold outlasts a
// loss of focus.
void Input::release_all() {
    for (ButtonState& k : keys_) k.release();
    for (ButtonState& k : positions_) k.release();
    for (ButtonState& b : mouse_buttons_) b.release();
    for (ButtonState& b : pad_buttons_) b.release();
    edges_ = true;
    for (int i = static_cast<int>(touches_.size()) - 1; i >= 0; --i) {
        const Touch& t = touches_[static_cast<size_t>(i)];
        // A tap whose end is already waiting is not found by end_touch, so it keeps its own end
        // phase instead of becoming canceled.
        if (!is_finished(t.phase)) end_touch(t.id, nullptr, TouchPhase::canceled);
    }
    gamepad_.fill(0);
    stick_ = {0, 0};
}

float Input::get_axis(std::string_view axis) const {
    const int i = axis_index(axis);
    return i < 0 ? 0.0f : get_axis(static_cast<Axis>(i));
}

float Input::get_axis(Axis axis) const {
    auto index = static_cast<size_t>(axis);
    if (index >= kAxisControls.size()) return 0;
    // Returned as it was set, with neither a dead zone nor a clamp.
    if (overrides_[index]) return *overrides_[index];
    const AxisControls& axis_controls = kAxisControls[index];
    // The controls' keys are all in range: read them in place.
    auto held = [this](Control c) {
        for (Key k : controls_.keys(c))
            if (k != Key::none && positions_[static_cast<size_t>(k)].held) return true;
        return false;
    };
    const bool positive = held(axis_controls.positive);
    const bool negative = axis_controls.negative && held(*axis_controls.negative);
    // Opposite keys held together give 1 - 1 = 0, and that 0 stands: the gamepad is consulted only
    // when none of the axis' keys is down.
    if (positive || negative) return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
    return apply_dead_zone(gamepad_[index]);
}

// Looks in the label bank only; null for none or an out-of-range key, which the get_key readers
// turn into false.
const Input::ButtonState* Input::key_state(Key key) const {
    auto i = static_cast<int>(key);
    if (key == Key::none || i < 0 || i >= kKeyCount) return nullptr;
    return &keys_[static_cast<size_t>(i)];
}

const Input::ButtonState* Input::mouse_state(int button) const {
    if (button < 0 || button >= kMouseButtons) return nullptr;
    return &mouse_buttons_[static_cast<size_t>(button)];
}

bool Input::get_key(Key key) const {
    const ButtonState* s = key_state(key);
    return s && s->held;
}

bool Input::get_key_down(Key key) const {
    const ButtonState* s = key_state(key);
    return s && s->went_down;
}

bool Input::get_key_up(Key key) const {
    const ButtonState* s = key_state(key);
    return s && s->went_up;
}

bool Input::get_key_at(Key position) const {
    auto i = static_cast<int>(position);
    return position != Key::none && i >= 0 && i < kKeyCount && positions_[static_cast<size_t>(i)].held;
}

bool Input::get_mouse_button(int button) const {
    const ButtonState* s = mouse_state(button);
    return s && s->held;
}

bool Input::get_mouse_button_down(int button) const {
    const ButtonState* s = mouse_state(button);
    return s && s->went_down;
}

bool Input::get_mouse_button_up(int button) const {
    const ButtonState* s = mouse_state(button);
    return s && s->went_up;
}

bool Input::mouse_button_active(int button) const {
    const ButtonState* s = mouse_state(button);
    return s && (s->went_down || s->held || s->went_up);
}

const Touch& Input::touch(int index) const {
    // Static, so the returned reference stays valid. Its id of -1 and canceled phase make it read
    // as a touch that is already over.
    static const Touch kNoTouch{-1, TouchPhase::canceled, Vec2(0, 0), Vec2(0, 0), 0};
    if (index < 0 || index >= touch_count()) return kNoTouch;
    return touches_[static_cast<size_t>(index)];
}

bool Input::get_pad_button(PadButton button) const {
    auto i = static_cast<size_t>(button);
    return i < pad_buttons_.size() && pad_buttons_[i].held;
}

bool Input::get_pad_button_down(PadButton button) const {
    auto i = static_cast<size_t>(button);
    return i < pad_buttons_.size() && pad_buttons_[i].went_down;
}

bool Input::back_pressed() const { return get_key_down(Key::escape); }

bool Input::any_key_down() const {
    // Each feeder that can press a button also sets edges_, so a clear flag proves there is no
    // down edge to find. A set flag may come from a gamepad button, which does not count here, so
    // the scan is still needed.
    if (!edges_) return false;
    auto down = [](const ButtonState& s) { return s.went_down; };
    return std::any_of(keys_.begin(), keys_.end(), down) ||
           std::any_of(mouse_buttons_.begin(), mouse_buttons_.end(), down);
}

}  // namespace engine
