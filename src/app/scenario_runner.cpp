#include "app/scenario_runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "platform/core/class_registry.h"
#include "platform/core/field_access.h"
#include "platform/core/log.h"
#include "platform/core/probes.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"

namespace app {

using engine::GameObject;

ScenarioRunner::ScenarioRunner(GameApp& app, const Scenario& scenario) : app_(app), scenario_(scenario) {}

namespace {

// Calls `visit(object, component)` for each live, enabled component of class
// `cls`, in scene order, until it returns true.
template <class Visit>
void each_enabled(engine::World& w, const std::string& cls, Visit visit) {
    for (GameObject* o : w.objects()) {
        if (o->marked_for_destruction()) continue;
        for (auto& c : o->components())
            if (c->enabled() && !c->marked_for_destruction() && c->class_name() == cls && visit(o, c.get())) return;
    }
}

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

}  // namespace

GameObject* ScenarioRunner::target(const std::string& spec, std::string& error) {
    Resolved r;
    return resolve(spec, r, error) == Lookup::found ? r.object : nullptr;
}

int ScenarioRunner::count_enabled(const std::string& class_name) const {
    int n = 0;
    each_enabled(app_.world(), class_name, [&](GameObject*, engine::Component*) {
        ++n;
        return false;
    });
    return n;
}

ScenarioRunner::Lookup ScenarioRunner::resolve(const std::string& spec, Resolved& out, std::string& error) {
    out = {};
    // The last '>' splits off the reference field, so references can be followed in a chain.
    const size_t arrow = spec.rfind('>');
    if (arrow != std::string::npos) return follow_reference(spec, arrow, out, error);
    if (!spec.empty() && spec[0] == '@') return find_by_class(spec, out, error);
    return find_path(spec, out, error);
}

ScenarioRunner::Lookup ScenarioRunner::follow_reference(const std::string& spec, size_t arrow, Resolved& out,
                                                        std::string& error) {
    engine::Component* c = nullptr;
    std::string member;
    const Lookup k = find_component(spec.substr(0, arrow), spec.substr(arrow + 1), c, member, error);
    if (k != Lookup::found) return k;
    const std::string on = " on '" + c->game_object().path() + "'";
    const auto text = engine::read_field_text(*c, member);
    if (!text) {
        error = std::string(c->class_name()) + on + " has no field '" + member + "'";
        return Lookup::wrong;
    }
    out.object = engine::read_field_object(*c, member);
    if (out.object) return Lookup::found;
    const std::string field = std::string(c->class_name()) + "." + member + on;
    if (*text != "null") {
        error = field + " is not a reference";
        return Lookup::wrong;
    }
    error = "'" + spec + "' points to nothing (" + field + " is null)";
    return Lookup::missing;
}

ScenarioRunner::Lookup ScenarioRunner::find_path(const std::string& spec, Resolved& out, std::string& error) {
    engine::World& w = app_.world();
    out.plain_path = true;
    out.object = w.find_any(spec);
    if (out.object) return Lookup::found;
    error = "no object '" + spec + "'";
    // Name the deepest part of the path that is there.
    for (size_t slash = spec.rfind('/'); slash != std::string::npos && slash > 0; slash = spec.rfind('/', slash - 1)) {
        if (GameObject* parent = w.find_any(spec.substr(0, slash))) {
            const size_t next = spec.find('/', slash + 1);
            error += ": '" + parent->path() + "' has no child '" + spec.substr(slash + 1, next - slash - 1) + "'";
            break;
        }
    }
    return Lookup::missing;
}

ScenarioRunner::Lookup ScenarioRunner::find_by_class(const std::string& spec, Resolved& out, std::string& error) {
    const size_t hash = spec.find('#');
    const std::string cls = spec.substr(1, hash == std::string::npos ? std::string::npos : hash - 1);
    long index = 1;
    if (cls.empty() || (hash != std::string::npos && (!parse_long(spec.substr(hash + 1), index) || index < 1))) {
        error = "expected @Class or @Class#N with N from 1, got '" + spec + "'";
        return Lookup::wrong;
    }
    long seen = 0;
    each_enabled(app_.world(), cls, [&](GameObject* o, engine::Component* c) {
        if (++seen < index) return false;
        out.object = o;
        out.component = c;
        return true;
    });
    if (out.object) return Lookup::found;
    if (seen == 0) {
        error = "no enabled component " + cls + " (0 found)";
        if (!engine::ClassRegistry::instance().has(cls)) error += ": no class of that name";
    } else {
        error = cls + "#" + std::to_string(index) + ": only " + std::to_string(seen) + " found";
    }
    return Lookup::missing;
}

ScenarioRunner::Lookup ScenarioRunner::find_component(const std::string& target_spec,
                                                      const std::string& class_dot_member, engine::Component*& out,
                                                      std::string& member, std::string& error) {
    out = nullptr;
    const size_t dot = class_dot_member.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == class_dot_member.size()) {
        error = "expected Class.member, got '" + class_dot_member + "'";
        return Lookup::wrong;
    }
    Resolved r;
    const Lookup k = resolve(target_spec, r, error);
    if (k != Lookup::found) return k;
    const std::string cls = class_dot_member.substr(0, dot);
    member = class_dot_member.substr(dot + 1);
    // "@Class#N" with the same class means that very component, not the object's first.
    out = r.component && r.component->class_name() == cls ? r.component : r.object->get_component(cls);
    if (out) return Lookup::found;
    error = "object '" + r.object->path() + "' has no component " + cls;
    std::string classes;
    for (auto& c : r.object->components())
        if (!c->marked_for_destruction()) classes += (classes.empty() ? "" : ", ") + std::string(c->class_name());
    error += classes.empty() ? " (it has none)" : " (it has " + classes + ")";
    return Lookup::missing;
}

engine::Component* ScenarioRunner::component(const std::string& target_spec, const std::string& class_dot_member,
                                             std::string& member, std::string& error) {
    engine::Component* c = nullptr;
    find_component(target_spec, class_dot_member, c, member, error);
    return c;
}

bool ScenarioRunner::step_until(const std::function<bool()>& condition, long frames) {
    for (long i = 0; i <= frames; ++i) {
        if (condition()) return true;
        if (i == frames || app_.world().device().quit_requested()) break;
        app_.step();
    }
    return false;
}

namespace {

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

}  // namespace

const std::vector<ScenarioRunner::Verb>& ScenarioRunner::verbs() {
    using R = ScenarioRunner;
    static const std::vector<Verb> table = {
        {"seed", 1, 1, Phase::setup, &R::verb_seed, "seed N", "before start: seeds the game's random source"},
        {"pref", 3, 3, Phase::setup, &R::verb_pref, "pref int KEY N | pref string KEY \"V\"",
         "before start: stores a setting"},
        {"start", 0, 1, Phase::any, &R::verb_start, "start [SCENE]", "starts the game (at build index 0 by default)"},
        {"run", 1, 1, Phase::play, &R::verb_run, "run SECONDS", "plays that long"},
        {"frames", 1, 1, Phase::play, &R::verb_frames, "frames N", "plays N frames"},
        {"until", 1, 8, Phase::play, &R::verb_until, "until CONDITION [within SECONDS]",
         "plays until it holds, 60 s at most by default"},
        {"expect", 1, 6, Phase::play, &R::verb_expect, "expect CONDITION", "it holds now, or the scenario fails"},
        {"click", 1, 1, Phase::play, &R::verb_click, "click TARGET", "presses a button and lets go"},
        {"hold", 1, 1, Phase::play, &R::verb_hold, "hold TARGET", "presses it"},
        {"release", 1, 1, Phase::play, &R::verb_release, "release TARGET", "lets go of it"},
        {"key", 1, 1, Phase::play, &R::verb_key, "key NAME", "a key down for one frame"},
        {"keydown", 1, 1, Phase::play, &R::verb_keydown, "keydown NAME", "holds a key down"},
        {"keyup", 1, 1, Phase::play, &R::verb_keyup, "keyup NAME", "lets go of it"},
        {"pad", 1, 1, Phase::play, &R::verb_pad, "pad BUTTON",
         "a gamepad button down for one frame (a, b, start, dpad_up, stick_left, ...)"},
        {"axis", 2, 2, Phase::play, &R::verb_axis, "axis NAME VALUE",
         "Vertical, Horizontal or Jump held at -1 to 1; none lets go"},
        {"call", 2, 3, Phase::play, &R::verb_call, "call TARGET Class.method [ARG]", "calls a component's method"},
        {"set", 3, 3, Phase::play, &R::verb_set, "set TARGET Class.field VALUE", "writes a component's field"},
        {"send", 2, 3, Phase::play, &R::verb_send, "send TARGET MESSAGE [ARG]", "sends the object a message"},
        {"drive", 1, 2, Phase::play, &R::verb_drive, "drive TARGET | drive novice",
         "the autopilot drives that route, or the novice driver plays"},
        {"screenshot", 1, 1, Phase::play, &R::verb_screenshot, "screenshot NAME",
         "saves a picture (with --screenshot DIR; headless skips it)"},
    };
    return table;
}

const std::vector<ScenarioRunner::Condition>& ScenarioRunner::conditions() {
    using R = ScenarioRunner;
    static const std::vector<Condition> table = {
        {"active", "", 2, &R::cond_active, "active TARGET true|false", "shown or not (a missing path reads as not)"},
        {"scene", "", 1, &R::cond_scene, "scene NAME", "the active scene"},
        {"focus", "", 1, &R::cond_focus, "focus TARGET | focus none",
         "the keyboard and gamepad focus shows on that button, or on none"},
        {"text", "", 2, &R::cond_text, "text TARGET \"V\"", "the text it shows"},
        {"field", "", 3, &R::cond_field, "field TARGET Class.field VALUE", "a field's value (numbers within 1e-4)"},
        {"pref", "", -1, &R::cond_pref, "pref int KEY N | pref string KEY \"V\" | pref absent KEY",
         "a stored setting, or none"},
        {"timescale", "", 1, &R::cond_timescale, "timescale V", "the clock's time scale"},
        {"log", "", 1, &R::cond_log, "log \"SUBSTRING\"", "a line of the log holds it"},
        {"count", "", 2, &R::cond_count, "count EVENT N",
         "N events of that kind (vibrate, quit, scene_load, ...)"},
        {"count", "component", 3, &R::cond_count_component, "count component Class N",
         "N enabled components of that class"},
        {"playing", "", 2, &R::cond_playing, "playing TARGET true|false", "its sound plays or not"},
        {"quit", "", 0, &R::cond_quit, "quit", "the game has quit"},
    };
    return table;
}

const ScenarioRunner::Verb* ScenarioRunner::find_verb(const std::string& name) {
    for (const Verb& v : verbs())
        if (name == v.name) return &v;
    return nullptr;
}

int ScenarioRunner::fail_line(const ScenarioLine& l, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", scenario_.file.c_str(), l.line, message.c_str());
    return 2;
}

int ScenarioRunner::fail_expectation(const ScenarioLine& l, const Outcome& out, const std::string& within) {
    std::fprintf(stderr, "%s:%d: expected %s%s, got %s\n", scenario_.file.c_str(), l.line, out.expected.c_str(),
                 within.c_str(), out.got.c_str());
    return 1;
}

int ScenarioRunner::execute(const ScenarioLine& l) {
    const Verb* verb = find_verb(l.verb);
    if (!verb) return fail_line(l, "'" + l.verb + "' is not available in this build");
    if (verb->phase == Phase::setup && started_) return fail_line(l, "'" + l.verb + "' belongs before 'start'");
    if (verb->phase == Phase::play && !started_) return fail_line(l, "'" + l.verb + "' needs 'start' first");
    return (this->*verb->run)(l);
}

// ---- verbs

int ScenarioRunner::verb_seed(const ScenarioLine& l) {
    long v;
    if (!parse_long(l.args[0].text, v) || v < 0) return fail_line(l, "expected a seed, 0 or more");
    app_.world().random().seed(static_cast<uint64_t>(v));
    return 0;
}

int ScenarioRunner::verb_pref(const ScenarioLine& l) {
    const std::string &type = l.args[0].text, &key = l.args[1].text, &value = l.args[2].text;
    engine::Settings& s = app_.world().settings();
    if (type == "string") {
        s.set_string(key, value);
        return 0;
    }
    if (type != "int") return fail_line(l, "expected pref int KEY N or pref string KEY \"V\"");
    long v;
    if (!parse_long(value, v)) return fail_line(l, "expected a whole number");
    s.set_int(key, static_cast<int>(v));
    return 0;
}

int ScenarioRunner::verb_start(const ScenarioLine& l) {
    if (started_) return fail_line(l, "the game has started already");
    started_ = true;
    if (!app_.start(l.args.empty() ? std::string() : l.args[0].text)) return fail_line(l, "the game could not start");
    return 0;
}

int ScenarioRunner::play_frames(long frames) {
    for (long i = 0; i < frames && !app_.world().device().quit_requested(); ++i) app_.step();
    return 0;
}

int ScenarioRunner::verb_run(const ScenarioLine& l) {
    double s;
    if (!parse_double(l.args[0].text, s) || s < 0) return fail_line(l, "expected seconds");
    return play_frames(std::lround(s * app_.options().fps));
}

int ScenarioRunner::verb_frames(const ScenarioLine& l) {
    long frames = 0;
    if (!parse_long(l.args[0].text, frames) || frames < 0) return fail_line(l, "expected a number of frames");
    return play_frames(frames);
}

int ScenarioRunner::verb_until(const ScenarioLine& l) {
    double within = 60;
    size_t end = l.args.size();
    if (end >= 3 && l.args[end - 2].text == "within" && !l.args[end - 2].quoted) {
        if (!parse_double(l.args[end - 1].text, within) || within < 0)
            return fail_line(l, "expected seconds after 'within'");
        end -= 2;
    }
    const Words c = words(l, end);
    Outcome out;
    std::string error;
    if (!evaluate(c, out, error)) return fail_line(l, error);
    auto holds = [&] {
        std::string e;
        out = {};
        evaluate(c, out, e);
        return e.empty() && out.held;
    };
    if (step_until(holds, std::lround(within * app_.options().fps))) return 0;
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, " within %gs", within);
    return fail_expectation(l, out, seconds);
}

int ScenarioRunner::verb_expect(const ScenarioLine& l) {
    Outcome out;
    std::string error;
    if (!evaluate(words(l, l.args.size()), out, error)) return fail_line(l, error);
    if (out.unresolved) return fail_line(l, out.got);
    return out.held ? 0 : fail_expectation(l, out, "");
}

int ScenarioRunner::verb_screenshot(const ScenarioLine& l) {
    // Headless runs (the tests) have no picture to take.
    if (!app_.windowed()) return 0;
    const std::string path = (std::filesystem::path(app_.options().screenshot) / l.args[0].text).string();
    std::string error;
    if (!app_.save_picture(path, error)) return fail_line(l, error);
    std::printf("screenshot: %s\n", path.c_str());
    return 0;
}

int ScenarioRunner::press(const ScenarioLine& l, bool down, bool up) {
    std::string error;
    GameObject* o = target(l.args[0].text, error);
    if (!o) return fail_line(l, error);
    std::vector<engine::PointerHandler*> handlers;
    for (auto& c : o->components())
        if (auto* h = dynamic_cast<engine::PointerHandler*>(c.get())) handlers.push_back(h);
    if (handlers.empty()) return fail_line(l, "'" + o->path() + "' is not a button or pointer target");
    for (auto* h : handlers) {
        auto* comp = dynamic_cast<engine::Component*>(h);
        if (down) app_.world().guarded(*comp, "pointer down", [&] { h->pointer_down(); });
        if (up) {
            app_.world().guarded(*comp, "pointer up", [&] { h->pointer_up(); });
            app_.world().guarded(*comp, "click", [&] { h->pointer_click(); });
        }
    }
    return 0;
}

int ScenarioRunner::verb_click(const ScenarioLine& l) { return press(l, true, true); }
int ScenarioRunner::verb_hold(const ScenarioLine& l) { return press(l, true, false); }
int ScenarioRunner::verb_release(const ScenarioLine& l) { return press(l, false, true); }

int ScenarioRunner::queue_key(const ScenarioLine& l, bool down) {
    const engine::Key k = engine::key_from_name(l.args[0].text);
    if (k == engine::Key::none) return fail_line(l, "unknown key '" + l.args[0].text + "'");
    app_.queue_key(k, down);
    return 0;
}

int ScenarioRunner::verb_key(const ScenarioLine& l) {
    if (const int rc = queue_key(l, true)) return rc;
    app_.step();
    return queue_key(l, false);
}

int ScenarioRunner::verb_keydown(const ScenarioLine& l) { return queue_key(l, true); }
int ScenarioRunner::verb_keyup(const ScenarioLine& l) { return queue_key(l, false); }

int ScenarioRunner::verb_pad(const ScenarioLine& l) {
    const std::optional<engine::PadButton> b = engine::pad_button_from_name(l.args[0].text);
    if (!b) return fail_line(l, "unknown gamepad button '" + l.args[0].text + "'");
    app_.queue_pad_button(*b, true);
    app_.step();
    app_.queue_pad_button(*b, false);
    return 0;
}

int ScenarioRunner::verb_axis(const ScenarioLine& l) {
    const std::string &axis = l.args[0].text, &value = l.args[1].text;
    if (axis != "Vertical" && axis != "Horizontal" && axis != "Jump")
        return fail_line(l, "unknown axis '" + axis + "' (Vertical, Horizontal or Jump)");
    double v = 0;
    if (value != "none" && (!parse_double(value, v) || v < -1 || v > 1))
        return fail_line(l, "expected a value from -1 to 1");
    app_.world().input().set_axis_override(
        axis, value == "none" ? std::nullopt : std::optional<float>(static_cast<float>(v)));
    return 0;
}

int ScenarioRunner::verb_call(const ScenarioLine& l) {
    std::string method, error;
    engine::Component* c = component(l.args[0].text, l.args[1].text, method, error);
    if (!c) return fail_line(l, error);
    if (!app_.world().call_method(*c, method, line_value(l, 2)))
        return fail_line(l, std::string(c->class_name()) + " has no method '" + method + "'");
    return 0;
}

int ScenarioRunner::verb_set(const ScenarioLine& l) {
    std::string field, error;
    engine::Component* c = component(l.args[0].text, l.args[1].text, field, error);
    if (!c) return fail_line(l, error);
    if (!engine::write_field_text(*c, field, l.args[2].text, error))
        return fail_line(l, "'" + c->game_object().path() + "': " + error);
    return 0;
}

int ScenarioRunner::verb_send(const ScenarioLine& l) {
    std::string error;
    GameObject* o = target(l.args[0].text, error);
    if (!o) return fail_line(l, error);
    app_.world().send_message(*o, l.args[1].text, line_value(l, 2));
    return 0;
}

int ScenarioRunner::verb_drive(const ScenarioLine& l) {
    std::string error;
    if (l.args[0].text == "novice") return app_.attach_autopilot("", error, true) ? 0 : fail_line(l, error);
    GameObject* route = target(l.args[0].text, error);
    if (!route) return fail_line(l, error);
    return app_.attach_autopilot(route->path(), error) ? 0 : fail_line(l, error);
}

// ---- conditions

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
    if (c[1] == "none") {
        out = {b == nullptr, "focus none", got};
        return true;
    }
    const std::string expected = "focus '" + c[1] + "'";
    Resolved r;
    std::string why;
    if (!settle(resolve(c[1], r, why), why, expected, out, error)) return error.empty();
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
    if (!t) return error = "'" + r.object->path() + "' shows no text", false;
    const std::string got = t->displayed_text();
    out = {got == c[2], expected, "\"" + got + "\""};
    return true;
}

bool ScenarioRunner::cond_field(const Words& c, Outcome& out, std::string& error) {
    const std::string expected = c[2] + " " + c[3];
    std::string member, why;
    engine::Component* comp = nullptr;
    if (!settle(find_component(c[1], c[2], comp, member, why), why, expected, out, error)) return error.empty();
    const auto got = engine::read_field_text(*comp, member);
    if (!got)
        return error = std::string(comp->class_name()) + " on '" + comp->game_object().path() + "' has no field '" +
                       member + "'",
               false;
    out = {same_value(c[3], *got), expected, *got};
    return true;
}

bool ScenarioRunner::cond_pref(const Words& c, Outcome& out, std::string& error) {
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
    out = {got == v, std::to_string(v) + " " + c[1] + " event(s)", std::to_string(got)};
    return true;
}

bool ScenarioRunner::cond_count_component(const Words& c, Outcome& out, std::string& error) {
    long v;
    if (!parse_long(c[3], v)) return error = "expected a whole number", false;
    const int got = count_enabled(c[2]);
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
    for (auto& comp : r.object->components())
        if ((p = dynamic_cast<engine::SoundPlayer*>(comp.get()))) break;
    if (!p) return error = "'" + r.object->path() + "' has no audio source", false;
    const bool is = p->sound_playing();
    out = {is == want, expected, is ? "true" : "false"};
    return true;
}

bool ScenarioRunner::cond_quit(const Words&, Outcome& out, std::string&) {
    const bool quit = app_.world().device().quit_requested();
    out = {quit, "the game to have quit", quit ? "it quit" : "it is still running"};
    return true;
}


namespace {
// An expectation about the quit itself: `expect quit` or `expect count quit N`.
bool speaks_of_quit(const ScenarioLine& l) {
    if (l.verb != "expect" || l.args.empty()) return false;
    return l.args[0].text == "quit" || (l.args[0].text == "count" && l.args.size() > 1 && l.args[1].text == "quit");
}
}  // namespace

// Every line must run. After the game quits only expectations can (they read
// its last frame), and the scenario must say it expects the quit.
int ScenarioRunner::run() {
    int rc = 0;
    if (!app_.options().headless && !app_.open_scenario_window()) {
        app_.shutdown();
        return 2;
    }
    const ScenarioLine* quit_at = nullptr;  // the line after which the game had quit
    bool quit_expected = false;
    for (const ScenarioLine& l : scenario_.lines) {
        if (quit_at && l.verb != "expect") {
            std::fprintf(stderr, "%s:%d: not run: the game quit at line %d\n", scenario_.file.c_str(), l.line,
                         quit_at->line);
            rc = 1;
            break;
        }
        rc = execute(l);
        if (rc != 0) break;
        if (!quit_at && app_.world().device().quit_requested()) quit_at = &l;
        if (quit_at && speaks_of_quit(l)) quit_expected = true;
    }
    if (rc == 0 && !started_) rc = fail_line(scenario_.lines.empty() ? ScenarioLine{} : scenario_.lines.back(), "the scenario never starts the game");
    if (rc == 0 && quit_at && !quit_expected) {
        std::fprintf(stderr, "%s:%d: the game quit here, which the scenario does not expect (say so with 'expect quit')\n",
                     scenario_.file.c_str(), quit_at->line);
        rc = 1;
    }
    app_.shutdown();
    return rc;
}

}  // namespace app
