#pragma once
// Reading plain values out of scene JSON, shared by an object's own keys and
// its components' fields: numbers as 32-bit floats, [x, y, z] lists, colours
// ([r, g, b(, a)] in 0..1 or "#rrggbb(aa)"), and the keys every spec may carry.
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/core/json_doc.h"
#include "platform/core/math.h"

namespace engine::scene_values {

inline constexpr const char* kNotFinite =
    "too large for a 32-bit float (the limit is about 3.4e38): it reads as infinity";

// Past the range of a float is infinity, said outright (a plain cast of such
// a double is undefined).
inline float to_float(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d > kMax) return std::numeric_limits<float>::infinity();
    if (d < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

inline bool all_finite(const float* v, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Keys are compared as views: a length check first, no strlen or memcmp call per key.
inline bool is_comment_key(const std::string& key) {
    using namespace std::string_view_literals;
    return key == "comment"sv || key.starts_with("//"sv);
}

// A list of exactly `n` numbers into `out`; false (out partly written) otherwise.
bool read_vec(const JsonValue& v, float* out, size_t n);
bool read_color(const JsonValue& v, Color& c);

}  // namespace engine::scene_values
