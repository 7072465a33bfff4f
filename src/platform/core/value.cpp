/*
 * Converts the loosely typed Value to and from text and reads it as a bool, int, float or string.
 * The readers test the held types one by one and fall back to false or zero instead of failing.
 */
#include "platform/core/value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/game_object.h"

namespace engine {

std::string value_to_text(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            char buf[32];
            // Six significant digits at most: 1234567 becomes "1.23457e+06", and 2.0 becomes "2",
            // which value_from_text() reads back as an int.
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
            return buf;
        }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(GameObject* o) const { return o ? o->name() : "null"; }
    };
    return std::visit(Visitor{}, v);
}

Value value_from_text(const std::string& text) {
    if (text == "true") return true;
    if (text == "false") return false;
    int i = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
    // The number must take up the whole text, so "12abc" stays a string. An integer too big for
    // int, such as "3000000000", falls through to float.
    if (ec == std::errc() && p == text.data() + text.size() && !text.empty()) return i;
    char* end = nullptr;
    const float f = std::strtof(text.c_str(), &end);
    // Texts like "inf", "nan" or "1e999" parse but are not finite, so they stay strings.
    if (!text.empty() && end == text.c_str() + text.size() && std::isfinite(f)) return f;
    return text;
}

bool value_as_bool(const Value& v) {
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto i = std::get_if<int>(&v)) return *i != 0;
    if (auto f = std::get_if<float>(&v)) return *f != 0;
    if (auto s = std::get_if<std::string>(&v)) return *s == "true" || *s == "1";
    if (auto o = std::get_if<GameObject*>(&v)) return *o != nullptr;
    return false;
}

int value_as_int(const Value& v) {
    if (auto b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto i = std::get_if<int>(&v)) return *i;
    // Truncates towards zero: 2.9 gives 2 and -2.9 gives -2.
    if (auto f = std::get_if<float>(&v)) return static_cast<int>(*f);
    // Takes the leading number only: "12abc" gives 12, "abc" gives 0.
    if (auto s = std::get_if<std::string>(&v)) return std::atoi(s->c_str());
    return 0;
}

float value_as_float(const Value& v) {
    if (auto b = std::get_if<bool>(&v)) return *b ? 1.0f : 0.0f;
    if (auto i = std::get_if<int>(&v)) return static_cast<float>(*i);
    if (auto f = std::get_if<float>(&v)) return *f;
    if (auto s = std::get_if<std::string>(&v)) return std::strtof(s->c_str(), nullptr);
    return 0;
}

std::string value_as_string(const Value& v) { return value_to_text(v); }

}  // namespace engine
