/*
 * Turns JSON number lists and hex strings into floats and colours, reporting a wrong shape only by
 * returning false.
 */
#include "platform/core/scene_values.h"

namespace engine::scene_values {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool read_hex_color(const std::string& s, Color& c) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float parts[4] = {1, 1, 1, 1};
    // Seven characters give i = 0 to 2 and leave alpha at 1; nine also fill parts[3].
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        const int hi = hex_digit(s[1 + i * 2]), lo = hex_digit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return false;
        parts[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    c = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

}  // namespace

// True does not mean finite: 1e39 is stored as infinity.
bool read_vec(const JsonValue& v, float* out, size_t n) {
    if (!v.is_array() || v.items.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v.items[i].is_number()) return false;
        out[i] = to_float(v.items[i].number);
    }
    return true;
}

bool read_color(const JsonValue& v, Color& c) {
    if (v.is_string()) return read_hex_color(v.string, c);
    float p[4] = {1, 1, 1, 1};
    // A three-number list fails the first call's length check before anything is written, so p[3]
    // is still 1 afterwards.
    if (read_vec(v, p, 4) || read_vec(v, p, 3)) {
        c = {p[0], p[1], p[2], p[3]};
        return true;
    }
    return false;
}

}  // namespace engine::scene_values
