// The scenario runner's conditions: what `until` waits for and `expect` checks.
#include <cmath>
#include <string>

#include "app/scenario_runner.h"
#include "app/scenario_words.h"
#include "platform/core/class_registry.h"
#include "platform/core/field_access.h"
#include "platform/core/log.h"
#include "platform/core/probes.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"

namespace app {

using engine::GameObject;
using namespace scenario_words;

// A row with an empty word is the general form and is only remembered; a row with a second word
// wins at once when that word and the exact length match. `count component Wheel 4` has four
// words, which is 3 + 1, so it picks the component form, while `count component 4` has three and
// falls back to counting events named component. The order of the two rows in the table therefore
// does not matter.
const ScenarioRunner::Condition* ScenarioRunner::find_condition(const Words& c, std::string& error) {
    if (c.empty()) {
        error = "a condition is missing";
        return nullptr;
    }
    const Condition* plain = nullptr;
    for (const Condition& form : conditions()) {
        if (c[0] != form.name) continue;
        if (!*form.word) plain = &form;
        else if (c.size() == static_cast<size_t>(form.args) + 1 && c[1] == form.word) return &form;
    }
    if (!plain) error = "unknown condition '" + c[0] + "'";
    return plain;
}

// The return value says whether the line makes sense; whether the condition is true goes into
// `out.held`. The word count is checked before the test runs because the tests index `c` directly.
// A row with -1 args has to check its own count.
bool ScenarioRunner::evaluate(const Words& c, Outcome& out, std::string& error) {
    const Condition* form = find_condition(c, error);
    if (!form) return false;
    if (form->args >= 0 && !need(c, static_cast<size_t>(form->args) + 1, error)) return false;
    return (this->*form->test)(c, out, error);
}

// A target that is not there (yet) leaves the condition unresolved; one that
// can never resolve as written is an error in the line.
bool ScenarioRunner::settle(Lookup k, const std::string& why, const std::string& expected, Outcome& out,
                            std::string& error) {
    // Callers return `error.empty()` after a false from here, so `error` must be empty on entry. A
    // wrong lookup fills it and yields false; a missing one fills `out` instead and yields true,
    // which lets `until` keep polling.
    if (k == Lookup::wrong) error = why;
    else if (k == Lookup::missing) out = {false, expected, why, true};
    return k == Lookup::found;
}

bool ScenarioRunner::cond_active(const Words& c, Outcome& out, std::string& error) {
    bool want;
    if (!parse_bool(c[2], want)) return error = "expected true or false", false;
    const std::string expected = "'" + c[1] + "' active " + c[2];
    Resolved r;
    std::string why;
    const Lookup k = resolve(c[1], r, why);
    // Only a plain path reads as inactive when it is missing. A missing `@Class` or a null
    // reference goes on to settle and stays unresolved, so `expect active @Door false` fails when
    // there is no door component at all.
    if (k == Lookup::missing && r.plain_path) {
        // An object that is gone is not shown: it reads as inactive.
        out = {!want, expected, why};
        return true;
    }
    if (!settle(k, why, expected, out, error)) return error.empty();
    const bool is = r.object->active_in_hierarchy();
    out = {is == want, expected, is ? "true" : "false"};
    return true;
}

bool ScenarioRunner::cond_scene(const Words& c, Outcome& out, std::string&) {
    const std::string& active = app_.world().scenes().active_name();
    out = {active == c[1], "scene " + c[1], "scene " + active};
    return true;
}

bool ScenarioRunner::cond_focus(const Words& c, Outcome& out, std::string& error) {
    auto* ui = app_.world().find_system<engine::UiSystem>();
    const engine::UiButton* b = ui ? ui->focus().focused() : nullptr;
    const std::string got = b ? "focus '" + b->game_object().path() + "'" : "focus none";
    // `none` is a keyword and is taken before any lookup. It also holds when there is no UI
    // system, since `b` is null then.
    if (c[1] == "none") {
        out = {b == nullptr, "focus none", got};
        return true;
    }
    const std::string expected = "focus '" + c[1] + "'";
    Resolved r;
    std::string why;
    if (!settle(resolve(c[1], r, why), why, expected, out, error)) return error.empty();
    // The objects are compared by address, not by path, so two objects that share a path are still
    // told apart.
    out = {b && &b->game_object() == r.object, expected, got};
    return true;
}

bool ScenarioRunner::cond_text(const Words& c, Outcome& out, std::string& error) {
    const std::string expected = "text \"" + c[2] + "\"";
    Resolved r;
    std::string why;
    if (!settle(resolve(c[1], r, why), why, expected, out, error)) return error.empty();
    const engine::TextDisplay* t = nullptr;
    for (auto& comp : r.object->components())
        if ((t = dynamic_cast<engine::TextDisplay*>(comp.get()))) break;
    // Unlike a missing object, one without a text display is an error in the line, so an `until`
    // that meets it on its first check stops there instead of waiting.
    if (!t) return error = "'" + r.object->path() + "' shows no text", false;
    const std::string got = t->displayed_text();
    out = {got == c[2], expected, "\"" + got + "\""};
    return true;
}

bool ScenarioRunner::cond_field(const Words& c, Outcome& out, std::string& error) {
    const std::string expected = c[2] + " " + c[3];
    std::string member, why;
    engine::Component* comp = nullptr;
    // A missing object and a missing component both come back as unresolved, so `until` can wait
    // for either to appear. A field that the component lacks is an error, below.
    if (!settle(find_component(c[1], c[2], comp, member, why), why, expected, out, error)) return error.empty();
    const auto got = engine::read_field_text(*comp, member);
    if (!got)
        return error = std::string(comp->class_name()) + " on '" + comp->game_object().path() + "' has no field '" +
                       member + "'",
               false;
    // Compared through same_value, not as plain text, because the help row promises some margin
    // for numbers.
    out = {same_value(c[3], *got), expected, *got};
    return true;
}

bool ScenarioRunner::cond_pref(const Words& c, Outcome& out, std::string& error) {
    // The kinds differ in length, so the count is settled here: three words for absent, four for
    // int and string. This first check makes c[1] and c[2] readable for what follows.
    if (c.size() < 3) return error = "expected pref int|string|absent KEY [VALUE]", false;
    if (c[1] == "absent") return need(c, 3, error) && pref_absent(c, out, error);
    if (c[1] == "int") return need(c, 4, error) && pref_int(c, out, error);
    if (c[1] == "string") return need(c, 4, error) && pref_string(c, out, error);
    return error = "expected pref int|string|absent", false;
}

bool ScenarioRunner::pref_absent(const Words& c, Outcome& out, std::string&) {
    const bool has = app_.world().settings().has_key(c[2]);
    out = {!has, "\"" + c[2] + "\" absent", has ? "present" : "absent"};
    return true;
}

bool ScenarioRunner::pref_int(const Words& c, Outcome& out, std::string& error) {
    const std::string& key = c[2];
    engine::Settings& s = app_.world().settings();
    long v;
    if (!parse_long(c[3], v)) return error = "expected a whole number", false;
    // The stored type counts as well as the value: a key that holds the string "5" does not
    // satisfy `pref int KEY 5`, and the message then shows it as a string.
    const bool is_int = holds_int(s, key);
    const std::string got = is_int             ? std::to_string(s.get_int(key))
                            : s.has_key(key) ? "\"" + s.get_string(key) + "\" (a string)"
                                             : "absent";
    out = {is_int && s.get_int(key) == v, "\"" + key + "\" = " + c[3], got};
    return true;
}

bool ScenarioRunner::pref_string(const Words& c, Outcome& out, std::string&) {
    const std::string& key = c[2];
    engine::Settings& s = app_.world().settings();
    // A key that exists and does not hold an int is treated as a string, so a stored number 5 does
    // not match `pref string KEY "5"`.
    const bool is_string = s.has_key(key) && !holds_int(s, key);
    const std::string got = is_string        ? "\"" + s.get_string(key) + "\""
                            : s.has_key(key) ? std::to_string(s.get_int(key)) + " (a number)"
                                             : "absent";
    out = {is_string && s.get_string(key) == c[3], "\"" + key + "\" = \"" + c[3] + "\"", got};
    return true;
}

bool ScenarioRunner::cond_timescale(const Words& c, Outcome& out, std::string& error) {
    double v;
    if (!parse_double(c[1], v)) return error = "expected a number", false;
    const double got = app_.world().time().time_scale;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", got);
    // The margin scales with the expected value: for 0.5 it is 5e-7. For 0 the floor of 1e-30
    // leaves 1e-36, so in practice only a stopped clock matches.
    out = {std::abs(got - v) <= 1e-6 * std::max(std::abs(v), 1e-30), "timescale " + c[1], buf};
    return true;
}

bool ScenarioRunner::cond_log(const Words& c, Outcome& out, std::string&) {
    bool found = false;
    for (const std::string& line : app_.log_lines()) found |= line.find(c[1]) != std::string::npos;
    out = {found, "a log line with \"" + c[1] + "\"", found ? "one" : "none"};
    return true;
}

bool ScenarioRunner::cond_count(const Words& c, Outcome& out, std::string& error) {
    long v;
    if (!parse_long(c[2], v)) return error = "expected a whole number", false;
    const int got = app_.trace().count(c[1]);
    // The count must be equal, not merely reached. An `until` waiting for 2 can miss it if the
    // count goes from 1 to 3 within one frame.
    out = {got == v, std::to_string(v) + " " + c[1] + " event(s)", std::to_string(got)};
    return true;
}

bool ScenarioRunner::cond_count_component(const Words& c, Outcome& out, std::string& error) {
    long v;
    if (!parse_long(c[3], v)) return error = "expected a whole number", false;
    const int got = count_enabled(c[2]);
    // A count of zero is checked against the registry, because otherwise a misspelt class name
    // would pass as `count component Name 0`.
    if (got == 0 && !engine::ClassRegistry::instance().has(c[2]))
        return error = "no component class '" + c[2] + "'", false;
    out = {got == v, std::to_string(v) + " enabled " + c[2] + " component(s)", std::to_string(got)};
    return true;
}

bool ScenarioRunner::cond_playing(const Words& c, Outcome& out, std::string& error) {
    bool want;
    if (!parse_bool(c[2], want)) return error = "expected true or false", false;
    const std::string expected = "'" + c[1] + "' playing " + c[2];
    Resolved r;
    std::string why;
    if (!settle(resolve(c[1], r, why), why, expected, out, error)) return error.empty();
    const engine::SoundPlayer* p = nullptr;
    // The first component that can play sound decides; others on the same object are not asked.
    for (auto& comp : r.object->components())
        if ((p = dynamic_cast<engine::SoundPlayer*>(comp.get()))) break;
    if (!p) return error = "'" + r.object->path() + "' has no audio source", false;
    const bool is = p->sound_playing();
    out = {is == want, expected, is ? "true" : "false"};
    return true;
}

bool ScenarioRunner::cond_quit(const Words&, Outcome& out, std::string&) {
    // This is the same flag that ends the stepping in play_frames and step_until.
    const bool quit = app_.world().device().quit_requested();
    out = {quit, "the game to have quit", quit ? "it quit" : "it is still running"};
    return true;
}

}  // namespace app
