#include "app/scenario_words.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace app::scenario_words {

bool parse_double(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size() && std::isfinite(out);
}

bool parse_long(const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && end == s.c_str() + s.size();
}

bool parse_bool(const std::string& s, bool& out) {
    if (s == "true") out = true;
    else if (s == "false") out = false;
    else return false;
    return true;
}

// Numbers (and lists of numbers) compare with a small tolerance; text exactly.
bool same_value(const std::string& expected, const std::string& got) {
    if (expected == got) return true;
    std::istringstream a(expected), b(got);
    double x, y;
    int n = 0;
    while (a >> x) {
        if (!(b >> y)) return false;
        if (std::abs(x - y) > 1e-4 * std::max(1.0, std::abs(x))) return false;
        ++n;
    }
    std::string rest;
    return n > 0 && a.eof() && !(b >> rest);
}

// A missing key reads as 0 and a string key as the fallback, so only a key
// whose value ignores the fallback holds a number.
bool holds_int(const engine::Settings& s, const std::string& key) {
    return s.has_key(key) && s.get_int(key, 0) == s.get_int(key, 1);
}


// The words of a condition: the line's first `end` arguments.
ScenarioRunner::Words words(const ScenarioLine& l, size_t end) {
    ScenarioRunner::Words c;
    for (size_t i = 0; i < end; ++i) c.push_back(l.args[i].text);
    return c;
}

// Argument i of a call or message: a quoted string as it is, else read as a value.
engine::Value line_value(const ScenarioLine& l, size_t i) {
    if (l.args.size() <= i) return engine::Value{};
    return l.args[i].quoted ? engine::Value(l.args[i].text) : engine::value_from_text(l.args[i].text);
}

// `count` counts the condition's name with it.
bool need(const ScenarioRunner::Words& c, size_t count, std::string& error) {
    if (c.size() == count) return true;
    error = "condition '" + c[0] + "' takes " + std::to_string(count - 1) + " argument(s)";
    return false;
}

}  // namespace app::scenario_words
