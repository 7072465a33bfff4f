/*
 * Holds the key table of the driving controls and fills it from the settings' JSON text. from_json
 * starts from the constructor's defaults and looks each entry's name up in kNames; read_keys then
 * turns the entry's value into a row of keys. An entry that fails adds its reason to one warning
 * line and leaves its control's row alone, so one mistake does not cost the others.
 */
#include "platform/core/controls.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace engine {
namespace {

using nlohmann::json;

// Indexed by Control, so the order must match the enumerators; name() and from_json() both rely on
// it.
constexpr std::array<const char*, kControlCount> kNames = {"accelerate", "reverse", "steer_left", "steer_right",
                                                           "handbrake"};

// The keys of one entry: a name or a list of one to kKeysPerControl names.
// Empty with `problem` set when they do not read.
bool read_keys(const json& value, Controls::Keys& keys, std::string& problem) {
    std::vector<const json*> names;
    if (value.is_string()) names.push_back(&value);
    else if (value.is_array())
        for (const json& v : value) names.push_back(&v);
    else {
        problem = "expected a key name or a list of them";
        return false;
    }
    if (names.empty() || names.size() > static_cast<size_t>(Controls::kKeysPerControl)) {
        problem = "expected 1 to " + std::to_string(Controls::kKeysPerControl) + " keys";
        return false;
    }
    keys.fill(Key::none);
    for (size_t i = 0; i < names.size(); ++i) {
        // An element that is not a string, such as 5, is refused like an unknown name: "no key 5".
        const Key k = names[i]->is_string() ? key_from_name(names[i]->get<std::string>()) : Key::none;
        if (k == Key::none) {
            problem = "no key " + names[i]->dump(-1, ' ', false, json::error_handler_t::replace);
            return false;
        }
        keys[i] = k;
    }
    return true;
}

}  // namespace

Controls::Controls() {
    keys_ = {{
        {Key::up, Key::w, Key::none, Key::none},
        {Key::down, Key::s, Key::none, Key::none},
        {Key::left, Key::a, Key::none, Key::none},
        {Key::right, Key::d, Key::none, Key::none},
        {Key::space, Key::none, Key::none, Key::none},
    }};
}

const char* Controls::name(Control c) { return kNames[static_cast<size_t>(c)]; }

Controls Controls::from_json(std::string_view text, std::string& warning) {
    warning.clear();
    Controls controls;
    if (text.empty()) return controls;
    // With exceptions off, broken JSON gives a discarded value, which is_object() refuses just
    // like an array.
    const json doc = json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        warning = "\"controls\" is not an object of control names and keys; every control keeps its default keys";
        return controls;
    }
    std::string bad;
    for (const auto& [entry, value] : doc.items()) {
        std::string problem;
        int index = -1;
        for (int i = 0; i < kControlCount; ++i)
            if (entry == kNames[static_cast<size_t>(i)]) index = i;
        // A fresh row, because read_keys may fill part of it before failing. A good row replaces
        // all of the control's defaults: "accelerate": "w" drops the up arrow.
        Keys keys{};
        if (index < 0) problem = "not a control";
        else if (read_keys(value, keys, problem)) controls.keys_[static_cast<size_t>(index)] = keys;
        if (!problem.empty()) bad += std::string(bad.empty() ? "" : "; ") + "\"" + entry + "\": " + problem;
    }
    if (!bad.empty())
        warning = "controls: " + bad +
                  " (controls: accelerate, reverse, steer_left, steer_right, handbrake; keys as in "
                  "\"w\", \"up\", \"space\"); those entries are left out";
    return controls;
}

}  // namespace engine
