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

int ScenarioRunner::fail_line(const ScenarioLine& l, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", scenario_.file.c_str(), l.line, message.c_str());
    return 2;
}

bool ScenarioRunner::press(const ScenarioLine& l, bool down, bool up, std::string& error) {
    GameObject* o = target(l.args[0].text, error);
    if (!o) return false;
    std::vector<engine::PointerHandler*> handlers;
    for (auto& c : o->components())
        if (auto* h = dynamic_cast<engine::PointerHandler*>(c.get())) handlers.push_back(h);
    if (handlers.empty()) {
        error = "'" + o->path() + "' is not a button or pointer target";
        return false;
    }
    for (auto* h : handlers) {
        auto* comp = dynamic_cast<engine::Component*>(h);
        if (down) app_.world().guarded(*comp, "pointer down", [&] { h->pointer_down(); });
        if (up) {
            app_.world().guarded(*comp, "pointer up", [&] { h->pointer_up(); });
            app_.world().guarded(*comp, "click", [&] { h->pointer_click(); });
        }
    }
    return true;
}

bool ScenarioRunner::evaluate(const ScenarioLine& l, size_t first, Outcome& out, std::string& error) {
    auto arg = [&](size_t i) -> const std::string& { return l.args.at(first + i).text; };
    const size_t n = l.args.size() - first;
    if (n == 0) {
        error = "a condition is missing";
        return false;
    }
    engine::World& w = app_.world();
    const std::string& kind = arg(0);
    auto need = [&](size_t count) {
        if (n == count) return true;
        error = "condition '" + kind + "' takes " + std::to_string(count - 1) + " argument(s)";
        return false;
    };
    // A target that is not there (yet) leaves the condition unresolved; one
    // that can never resolve as written is an error in the line.
    auto lookup = [&](Lookup k, const std::string& why, const std::string& expected) {
        if (k == Lookup::wrong) error = why;
        else if (k == Lookup::missing) out = {false, expected, why, true};
        return k == Lookup::found;
    };
    if (kind == "active") {
        if (!need(3)) return false;
        bool want;
        if (!parse_bool(arg(2), want)) return error = "expected true or false", false;
        const std::string expected = "'" + arg(1) + "' active " + arg(2);
        Resolved r;
        std::string why;
        const Lookup k = resolve(arg(1), r, why);
        if (k == Lookup::missing && r.plain_path) {
            // An object that is gone is not shown: it reads as inactive.
            out = {!want, expected, why};
            return true;
        }
        if (!lookup(k, why, expected)) return error.empty();
        const bool is = r.object->active_in_hierarchy();
        out = {is == want, expected, is ? "true" : "false"};
    } else if (kind == "scene") {
        if (!need(2)) return false;
        out = {w.scenes().active_name() == arg(1), "scene " + arg(1), "scene " + w.scenes().active_name()};
    } else if (kind == "text") {
        if (!need(3)) return false;
        const std::string expected = "text \"" + arg(2) + "\"";
        Resolved r;
        std::string why;
        if (!lookup(resolve(arg(1), r, why), why, expected)) return error.empty();
        const engine::TextDisplay* t = nullptr;
        for (auto& c : r.object->components())
            if ((t = dynamic_cast<engine::TextDisplay*>(c.get()))) break;
        if (!t) return error = "'" + r.object->path() + "' shows no text", false;
        const std::string got = t->displayed_text();
        out = {got == arg(2), expected, "\"" + got + "\""};
    } else if (kind == "field") {
        if (!need(4)) return false;
        const std::string expected = arg(2) + " " + arg(3);
        std::string member, why;
        engine::Component* c = nullptr;
        if (!lookup(find_component(arg(1), arg(2), c, member, why), why, expected)) return error.empty();
        auto got = engine::read_field_text(*c, member);
        if (!got)
            return error = std::string(c->class_name()) + " on '" + c->game_object().path() + "' has no field '" +
                           member + "'",
                   false;
        out = {same_value(arg(3), *got), expected, *got};
    } else if (kind == "pref") {
        if (n < 3) return error = "expected pref int|string|absent KEY [VALUE]", false;
        const std::string& type = arg(1);
        const std::string& key = arg(2);
        engine::Settings& s = w.settings();
        if (type == "absent") {
            if (!need(3)) return false;
            out = {!s.has_key(key), "\"" + key + "\" absent",
                   s.has_key(key) ? "present" : "absent"};
        } else if (type == "int") {
            if (!need(4)) return false;
            long v;
            if (!parse_long(arg(3), v)) return error = "expected a whole number", false;
            const bool is_int = holds_int(s, key);
            const std::string got = is_int             ? std::to_string(s.get_int(key))
                                    : s.has_key(key) ? "\"" + s.get_string(key) + "\" (a string)"
                                                     : "absent";
            out = {is_int && s.get_int(key) == v, "\"" + key + "\" = " + arg(3), got};
        } else if (type == "string") {
            if (!need(4)) return false;
            const bool is_string = s.has_key(key) && !holds_int(s, key);
            const std::string got = is_string        ? "\"" + s.get_string(key) + "\""
                                    : s.has_key(key) ? std::to_string(s.get_int(key)) + " (a number)"
                                                     : "absent";
            out = {is_string && s.get_string(key) == arg(3), "\"" + key + "\" = \"" + arg(3) + "\"", got};
        } else {
            return error = "expected pref int|string|absent", false;
        }
    } else if (kind == "timescale") {
        if (!need(2)) return false;
        double v;
        if (!parse_double(arg(1), v)) return error = "expected a number", false;
        const double got = w.time().time_scale;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", got);
        out = {std::abs(got - v) <= 1e-6 * std::max(std::abs(v), 1e-30), "timescale " + arg(1), buf};
    } else if (kind == "log") {
        if (!need(2)) return false;
        bool found = false;
        for (const std::string& line : app_.log_lines()) found |= line.find(arg(1)) != std::string::npos;
        out = {found, "a log line with \"" + arg(1) + "\"", found ? "one" : "none"};
    } else if (kind == "count" && n == 4 && arg(1) == "component") {
        long v;
        if (!parse_long(arg(3), v)) return error = "expected a whole number", false;
        const int got = count_enabled(arg(2));
        if (got == 0 && !engine::ClassRegistry::instance().has(arg(2)))
            return error = "no component class '" + arg(2) + "'", false;
        out = {got == v, std::to_string(v) + " enabled " + arg(2) + " component(s)", std::to_string(got)};
    } else if (kind == "count") {
        if (!need(3)) return false;
        long v;
        if (!parse_long(arg(2), v)) return error = "expected a whole number", false;
        const int got = app_.trace().count(arg(1));
        out = {got == v, std::to_string(v) + " " + arg(1) + " event(s)", std::to_string(got)};
    } else if (kind == "quit") {
        if (!need(1)) return false;
        const bool quit = w.device().quit_requested();
        out = {quit, "the game to have quit", quit ? "it quit" : "it is still running"};
    } else if (kind == "playing") {
        if (!need(3)) return false;
        bool want;
        if (!parse_bool(arg(2), want)) return error = "expected true or false", false;
        const std::string expected = "'" + arg(1) + "' playing " + arg(2);
        Resolved r;
        std::string why;
        if (!lookup(resolve(arg(1), r, why), why, expected)) return error.empty();
        const engine::SoundPlayer* p = nullptr;
        for (auto& c : r.object->components())
            if ((p = dynamic_cast<engine::SoundPlayer*>(c.get()))) break;
        if (!p) return error = "'" + r.object->path() + "' has no audio source", false;
        const bool is = p->sound_playing();
        out = {is == want, expected, is ? "true" : "false"};
    } else {
        error = "unknown condition '" + kind + "'";
        return false;
    }
    return true;
}

int ScenarioRunner::execute(const ScenarioLine& l) {
    engine::World& w = app_.world();
    const std::string& verb = l.verb;
    auto a = [&](size_t i) -> const std::string& { return l.args.at(i).text; };
    std::string error;
    const bool setup_verb = verb == "seed" || verb == "pref";
    if (setup_verb && started_) return fail_line(l, "'" + verb + "' belongs before 'start'");
    if (!setup_verb && verb != "start" && !started_) return fail_line(l, "'" + verb + "' needs 'start' first");

    if (verb == "seed") {
        long v;
        if (!parse_long(a(0), v) || v < 0) return fail_line(l, "expected a seed, 0 or more");
        w.random().seed(static_cast<uint64_t>(v));
    } else if (verb == "pref") {
        if (a(0) == "int") {
            long v;
            if (!parse_long(a(2), v)) return fail_line(l, "expected a whole number");
            w.settings().set_int(a(1), static_cast<int>(v));
        } else if (a(0) == "string") {
            w.settings().set_string(a(1), a(2));
        } else {
            return fail_line(l, "expected pref int KEY N or pref string KEY \"V\"");
        }
    } else if (verb == "start") {
        if (started_) return fail_line(l, "the game has started already");
        started_ = true;
        if (!app_.start(l.args.empty() ? std::string() : a(0))) return fail_line(l, "the game could not start");
    } else if (verb == "run" || verb == "frames") {
        long frames = 0;
        if (verb == "run") {
            double s;
            if (!parse_double(a(0), s) || s < 0) return fail_line(l, "expected seconds");
            frames = std::lround(s * app_.options().fps);
        } else if (!parse_long(a(0), frames) || frames < 0) {
            return fail_line(l, "expected a number of frames");
        }
        for (long i = 0; i < frames && !w.device().quit_requested(); ++i) app_.step();
    } else if (verb == "until") {
        double within = 60;
        size_t end = l.args.size();
        if (end >= 3 && l.args[end - 2].text == "within" && !l.args[end - 2].quoted) {
            if (!parse_double(l.args[end - 1].text, within) || within < 0)
                return fail_line(l, "expected seconds after 'within'");
            end -= 2;
        }
        ScenarioLine cond = l;
        cond.args.resize(end);
        Outcome out;
        if (!evaluate(cond, 0, out, error)) return fail_line(l, error);
        const bool held = step_until(
            [&] {
                Outcome o;
                std::string e;
                evaluate(cond, 0, o, e);
                out = o;
                return e.empty() && o.held;
            },
            std::lround(within * app_.options().fps));
        if (!held) {
            std::fprintf(stderr, "%s:%d: expected %s within %gs, got %s\n", scenario_.file.c_str(), l.line,
                         out.expected.c_str(), within, out.got.c_str());
            return 1;
        }
    } else if (verb == "expect") {
        Outcome out;
        if (!evaluate(l, 0, out, error)) return fail_line(l, error);
        if (out.unresolved) return fail_line(l, out.got);
        if (!out.held) {
            std::fprintf(stderr, "%s:%d: expected %s, got %s\n", scenario_.file.c_str(), l.line,
                         out.expected.c_str(), out.got.c_str());
            return 1;
        }
    } else if (verb == "screenshot") {
        // Headless runs (the tests) have no picture to take.
        if (!app_.windowed()) return 0;
        const std::string path = (std::filesystem::path(app_.options().screenshot) / a(0)).string();
        if (!app_.save_picture(path, error)) return fail_line(l, error);
        std::printf("screenshot: %s\n", path.c_str());
    } else if (verb == "click" || verb == "hold" || verb == "release") {
        if (!press(l, verb != "release", verb != "hold", error)) return fail_line(l, error);
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
        const engine::Key k = engine::key_from_name(a(0));
        if (k == engine::Key::none) return fail_line(l, "unknown key '" + a(0) + "'");
        if (verb == "key") {
            app_.queue_key(k, true);
            app_.step();
            app_.queue_key(k, false);
        } else {
            app_.queue_key(k, verb == "keydown");
        }
    } else if (verb == "axis") {
        if (a(0) != "Vertical" && a(0) != "Horizontal" && a(0) != "Jump")
            return fail_line(l, "unknown axis '" + a(0) + "' (Vertical, Horizontal or Jump)");
        if (a(1) == "none") {
            w.input().set_axis_override(a(0), std::nullopt);
        } else {
            double v;
            if (!parse_double(a(1), v) || v < -1 || v > 1) return fail_line(l, "expected a value from -1 to 1");
            w.input().set_axis_override(a(0), static_cast<float>(v));
        }
    } else if (verb == "call") {
        std::string method;
        engine::Component* c = component(a(0), a(1), method, error);
        if (!c) return fail_line(l, error);
        const engine::Value arg = l.args.size() > 2 ? (l.args[2].quoted ? engine::Value(a(2)) : engine::value_from_text(a(2)))
                                                    : engine::Value{};
        if (!w.call_method(*c, method, arg))
            return fail_line(l, std::string(c->class_name()) + " has no method '" + method + "'");
    } else if (verb == "set") {
        std::string field;
        engine::Component* c = component(a(0), a(1), field, error);
        if (!c) return fail_line(l, error);
        if (!engine::write_field_text(*c, field, a(2), error))
            return fail_line(l, "'" + c->game_object().path() + "': " + error);
    } else if (verb == "send") {
        GameObject* o = target(a(0), error);
        if (!o) return fail_line(l, error);
        const engine::Value arg = l.args.size() > 2 ? (l.args[2].quoted ? engine::Value(a(2)) : engine::value_from_text(a(2)))
                                                    : engine::Value{};
        w.send_message(*o, a(1), arg);
    } else if (verb == "drive" && a(0) == "novice") {
        if (!app_.attach_autopilot("", error, true)) return fail_line(l, error);
    } else if (verb == "drive") {
        GameObject* route = target(a(0), error);
        if (!route) return fail_line(l, error);
        if (!app_.attach_autopilot(route->path(), error)) return fail_line(l, error);
    } else {
        return fail_line(l, "'" + verb + "' is not available in this build");
    }
    return 0;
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
