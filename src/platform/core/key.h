#pragma once
// The keys the engine knows, by name. Names and the keys' states live in input.cpp.
#include <string_view>

namespace engine {

enum class Key {
    none,
    up, down, left, right,
    space, escape, enter, backspace, tab,
    left_shift, right_shift, left_ctrl, right_ctrl, left_alt, right_alt, page_up, page_down,
    a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v, w, x, y, z,
    digit_0, digit_1, digit_2, digit_3, digit_4, digit_5, digit_6, digit_7, digit_8, digit_9,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
};
constexpr int kKeyCount = static_cast<int>(Key::f12) + 1;

// "up", "space", "escape", "left_shift", "a", "7", "f1", ... (any case; "esc"
// and "return" too). Key::none when unknown.
Key key_from_name(std::string_view name);
const char* key_name(Key key);

}  // namespace engine
