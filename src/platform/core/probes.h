#pragma once
// What a player can press, read and hear, as seen by scenarios and tools that
// do not know the widget or sound classes. UI buttons, the game's own touch
// buttons, text widgets and audio sources implement these.
#include <string>

namespace engine {

// Something a pointer (finger or mouse) can press.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void pointer_down() = 0;
    virtual void pointer_up() = 0;
    // Released over the target: a click.
    virtual void pointer_click() = 0;
};

class TextDisplay {
public:
    virtual ~TextDisplay() = default;
    virtual std::string displayed_text() const = 0;
};

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual bool sound_playing() const = 0;
};

}  // namespace engine
