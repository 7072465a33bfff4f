#pragma once
// This frame's input state: keys, mouse, touches, gamepad stick and the
// named axes the game reads. The window layer feeds it from real events, the
// scenario runner from a script; the game only reads.
//
// Screen points count from the bottom-left corner, y up, in pixels.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/controls.h"
#include "platform/core/key.h"
#include "platform/core/math.h"

namespace engine {

// Gamepad buttons the menus read. The left stick pushed past half its travel
// counts as a press of a stick_ direction, so it moves a menu focus like the d-pad.
enum class PadButton {
    a, b, x, y, back, start,
    dpad_up, dpad_down, dpad_left, dpad_right,
    stick_up, stick_down, stick_left, stick_right,
};
constexpr int kPadButtonCount = static_cast<int>(PadButton::stick_right) + 1;
// "a", "dpad_up", "stick_left", ... (lower case); nullopt when unknown.
std::optional<PadButton> pad_button_from_name(std::string_view name);

enum class TouchPhase { began, moved, stationary, ended, canceled };
const char* touch_phase_name(TouchPhase phase);

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::began;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};        // pixels moved this frame
    float delta_time = 0;    // seconds since this touch last changed
};

class Input {
public:
    Input();

    // Called once at the start of every frame, before new events are fed:
    // down/up edges clear, touches that ended or were canceled last frame are
    // dropped and began/moved touches become stationary. A key or touch that
    // went down and let go within one frame lets go now, so neither edge of a
    // quick tap is lost. Then the feeds queued by feed_next_frame run.
    void begin_frame(float real_time_seconds);

    // Feeding
    // A key with no keyboard layout (a script, a test): its name is both what
    // it says and where it sits.
    void set_key(Key key, bool pressed);
    // A real keyboard's key: `label` is what the layout prints on it (read by
    // get_key and the shortcuts), `position` where it sits, named as on a US
    // keyboard (read by the driving axes, so WASD stays under the same
    // fingers on AZERTY and QWERTZ). Either may be Key::none.
    void set_key(Key label, Key position, bool pressed);
    // Which keys drive (the settings' "controls"); the defaults until set.
    void set_controls(const Controls& controls) { controls_ = controls; }
    const Controls& controls() const { return controls_; }
    void set_mouse_position(Vec2 screen_point);
    void set_mouse_button(int button, bool pressed);  // 0 left, 1 right, 2 middle
    void touch_down(int id, Vec2 p);
    void touch_move(int id, Vec2 p);
    void touch_up(int id, Vec2 p);
    void touch_cancel(int id);
    // Game code standing in for a player (a driver, mid-frame) feeds here: the
    // feed runs at the start of the next frame, as the platform's events do,
    // so every reader sees its touches and edges for one whole frame.
    void feed_next_frame(std::function<void(Input&)> feed);
    // A script holding an axis; nullopt lets go.
    void set_axis_override(std::string_view axis, std::optional<float> value);
    void set_gamepad_axis(std::string_view axis, float value);  // -1..1
    // The gamepad's left stick on its own (x right, y up, each -1..1).
    void set_gamepad_stick(Vec2 stick);
    void set_pad_button(PadButton button, bool pressed);
    // The window lost focus: every key, button and touch lets go (up edges
    // fire, touches are canceled) and the gamepad axes return to rest.
    void release_all();

    // Reading
    bool get_key(Key key) const;
    bool get_key_down(Key key) const;
    bool get_key_up(Key key) const;
    // Held at this position (a US keyboard's name for it), whatever its label.
    bool get_key_at(Key position) const;
    // "Vertical" (accelerate +1, reverse -1: up/w, down/s by default),
    // "Horizontal" (steer_right +1, steer_left -1: right/d, left/a), "Jump"
    // (handbrake 1: space), from the keys held at those positions. An override wins, then the keyboard if any of the
    // axis' keys is held, then the gamepad. Unknown names read 0 and log one
    // warning per name.
    float get_axis(std::string_view axis) const;
    // The same axes by number, for readers that ask every frame.
    enum class Axis { vertical, horizontal, jump };
    float get_axis(Axis axis) const;
    // The left stick alone, dead zone applied: for readers that steer by the
    // stick and must not hear the pedals or the keys the axes mix in.
    Vec2 gamepad_stick() const;
    Vec2 mouse_position() const { return mouse_position_; }
    bool get_mouse_button(int button) const;
    bool get_mouse_button_down(int button) const;
    bool get_mouse_button_up(int button) const;
    // Went down, is held or came up this frame: the mouse has something to say.
    bool mouse_button_active(int button) const;
    int touch_count() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const;  // a resting dummy when out of range
    const std::vector<Touch>& touches() const { return touches_; }
    bool get_pad_button(PadButton button) const;
    bool get_pad_button_down(PadButton button) const;
    bool back_pressed() const;   // escape went down this frame (the phone's back key)
    bool any_key_down() const;   // any key or mouse button went down this frame

private:
    struct ButtonState {
        bool held = false;
        bool went_down = false;
        bool went_up = false;
        bool release_pending = false;  // let go in the frame it went down
        void press();
        void release();
        void next_frame();
    };
    struct TouchTrack {
        float changed_at = 0;         // frame time of the last change
        bool end_pending = false;     // ended in the frame it began
        TouchPhase end_phase = TouchPhase::ended;
    };
    static constexpr int kMouseButtons = 3;
    static constexpr int kAxisCount = 3;

    int axis_index(std::string_view axis) const;  // -1 (after one warning) when unknown
    int find_live_touch(int id) const;
    void end_touch(int id, const Vec2* p, TouchPhase phase);
    void clear_edges();
    void drop_finished_touches();
    void next_touch_phases();
    const ButtonState* key_state(Key key) const;
    const ButtonState* mouse_state(int button) const;

    float now_ = 0;
    // Some button may hold an edge or a pending release for begin_frame to clear;
    // most frames none does, and the clearing walk is skipped.
    bool edges_ = false;
    std::array<ButtonState, kKeyCount> keys_{};       // by label
    std::array<ButtonState, kKeyCount> positions_{};  // by where they sit
    Controls controls_;
    std::array<ButtonState, kMouseButtons> mouse_buttons_{};
    std::array<ButtonState, kPadButtonCount> pad_buttons_{};
    Vec2 mouse_position_{0, 0};
    std::vector<Touch> touches_;
    std::vector<TouchTrack> tracks_;  // parallel to touches_
    std::array<std::optional<float>, kAxisCount> overrides_{};
    std::array<float, kAxisCount> gamepad_{};
    Vec2 stick_{0, 0};
    mutable std::vector<std::string> warned_axes_;
    std::vector<std::function<void(Input&)>> queued_;  // fed at the next begin_frame
};

}  // namespace engine
