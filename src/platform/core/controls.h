#pragma once
// Which keys drive: each driving control and the keys that work it, named by
// where they sit on a US keyboard ("w" is the key left of the top row's
// second, whatever a French or German keyboard prints on it). The settings
// file's "controls" section remaps them:
//
//   "controls": {"accelerate": ["w", "up"], "reverse": ["s", "down"],
//                "steer_left": ["a", "left"], "steer_right": ["d", "right"],
//                "handbrake": "space"}
//
// A control left out keeps its default keys.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/key.h"

namespace engine {

enum class Control { accelerate, reverse, steer_left, steer_right, handbrake };
constexpr int kControlCount = 5;

class Controls {
public:
    static constexpr int kKeysPerControl = 4;  // keys one control may have, 1..4
    using Keys = std::array<Key, kKeysPerControl>;  // unused places hold Key::none

    Controls();  // the default keys: arrows and WASD, Space for the handbrake

    const Keys& keys(Control c) const { return keys_[static_cast<size_t>(c)]; }
    static const char* name(Control c);

    // Reads the "controls" section's JSON text (empty: the defaults). An
    // entry that is not a control, or whose keys do not read, leaves that
    // control at its defaults; `warning` then names every such entry in one
    // line, and is empty when all was well.
    static Controls from_json(std::string_view text, std::string& warning);

private:
    std::array<Keys, kControlCount> keys_;
};

}  // namespace engine
