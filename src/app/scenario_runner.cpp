/*
 * Plays a parsed scenario against the game: run() takes the lines in order, execute() finds each
 * verb in a table and calls its method, and the first nonzero result ends the run. Verbs that act
 * on objects find them through resolve(), which reads paths, `@Class#N` and `>` references, while
 * `until` and `expect` hand their words to the conditions. Key, pad, touch and mouse verbs queue
 * events for a later step of the app. `started_` separates the verbs allowed before `start` from
 * those after it. Results are 0 for success, 1 for an unmet expectation or unexpected quit, and 2
 * for a line that could not be carried out.
 */
#include "app/scenario_runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/scenario_words.h"
#include "platform/core/class_registry.h"
#include "platform/core/field_access.h"
#include "platform/core/log.h"
#include "platform/core/probes.h"
#include "platform/core/scene_manager.h"

namespace app {

using engine::GameObject;
using namespace scenario_words;

namespace {

// Calls `visit(object, component)` for each live, enabled component of class
// `cls`, in scene order, until it returns true.
template <class Visit>
void each_enabled(engine::World& w, const std::string& cls, Visit visit) {
    // Objects and components marked for destruction can still be listed, so both are skipped.
    // Nothing here asks whether the object is active, only whether the component is enabled.
    for (GameObject* o : w.objects()) {
        if (o->marked_for_destruction()) continue;
        for (auto& c : o->components())
            if (c->enabled() && !c->marked_for_destruction() && c->class_name() == cls && visit(o, c.get())) return;
    }
}

}  // namespace

ScenarioRunner::ScenarioRunner(GameApp& app, const Scenario& scenario) : app_(app), scenario_(scenario) {}

// For verbs that act at once: missing and wrong both become null with the reason in `error`, since
// such a verb does not wait for its target.
GameObject* ScenarioRunner::target(const std::string& spec, std::string& error) {
    Resolved r;
    return resolve(spec, r, error) == Lookup::found ? r.object : nullptr;
}

int ScenarioRunner::count_enabled(const std::string& class_name) const {
    int n = 0;
    // The visitor returns false each time so that the walk does not stop at the first match.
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
    // The arrow is looked for before '@'. In `@Car>Car.target` the left part `@Car` goes to
    // find_component, which calls resolve again and meets the '@' there. `A>X.f>Y.g` splits into
    // `A>X.f` and `Y.g`, so the left reference is followed first.
    if (arrow != std::string::npos) return follow_reference(spec, arrow, out, error);
    if (!spec.empty() && spec[0] == '@') return find_by_class(spec, out, error);
    return find_path(spec, out, error);
}

// Reads the field on the left-hand target and takes the object it refers to. `out.plain_path`
// stays false, because the left part is resolved into a separate Resolved, so cond_active does not
// read a null reference as an inactive object.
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
    // With no object, the text form decides. `null` is an empty reference that may be set later,
    // so it is missing and can be waited for; other text, such as `3`, belongs to a field that is
    // no reference and can never resolve.
    if (*text != "null") {
        error = field + " is not a reference";
        return Lookup::wrong;
    }
    error = "'" + spec + "' points to nothing (" + field + " is null)";
    return Lookup::missing;
}

ScenarioRunner::Lookup ScenarioRunner::find_path(const std::string& spec, Resolved& out, std::string& error) {
    engine::World& w = app_.world();
    // Set before the search so that a miss carries it too; cond_active relies on that.
    out.plain_path = true;
    out.object = w.find_any(spec);
    if (out.object) return Lookup::found;
    error = "no object '" + spec + "'";
    // Name the deepest part of the path that is there.
    for (size_t slash = spec.rfind('/'); slash != std::string::npos && slash > 0; slash = spec.rfind('/', slash - 1)) {
        // The path is cut from the right. For `Canvas/Menu/Play` with only Canvas present,
        // `Canvas/Menu` is tried first, then `Canvas`, and the message names `Menu` as the missing
        // child.
        if (GameObject* parent = w.find_any(spec.substr(0, slash))) {
            const size_t next = spec.find('/', slash + 1);
            // When no further slash follows, `next` is npos and the length is huge; substr cuts it
            // off at the end of the string.
            error += ": '" + parent->path() + "' has no child '" + spec.substr(slash + 1, next - slash - 1) + "'";
            break;
        }
    }
    return Lookup::missing;
}

ScenarioRunner::Lookup ScenarioRunner::find_by_class(const std::string& spec, Resolved& out, std::string& error) {
    const size_t hash = spec.find('#');
    // The count leaves out the '@': in `@Button#2` the '#' is at 7, so six characters from
    // position 1 give `Button`.
    const std::string cls = spec.substr(1, hash == std::string::npos ? std::string::npos : hash - 1);
    long index = 1;
    // Without a '#' the index stays 1, so `@Button` means the same as `@Button#1`. An empty class,
    // a bad number or one below 1 can never resolve and is wrong.
    if (cls.empty() || (hash != std::string::npos && (!parse_long(spec.substr(hash + 1), index) || index < 1))) {
        error = "expected @Class or @Class#N with N from 1, got '" + spec + "'";
        return Lookup::wrong;
    }
    long seen = 0;
    // N counts components, not objects, so two of the class on one object take two numbers.
    // Disabling an earlier one moves the later ones down by one.
    each_enabled(app_.world(), cls, [&](GameObject* o, engine::Component* c) {
        if (++seen < index) return false;
        out.object = o;
        out.component = c;
        return true;
    });
    if (out.object) return Lookup::found;
    // If nothing was picked, the walk ran to its end, so `seen` is the full number of matches and
    // can be reported.
    if (seen == 0) {
        error = "no enabled component " + cls + " (0 found)";
        if (!engine::ClassRegistry::instance().has(cls)) error += ": no class of that name";
    } else {
        error = cls + "#" + std::to_string(index) + ": only " + std::to_string(seen) + " found";
    }
    return Lookup::missing;
}

// Resolves the target and then picks the component on it; together with resolve and
// follow_reference it forms the recursion that walks a chain. The form of `Class.member` is
// checked first, so a malformed one is wrong even while the target is missing. `member` is filled
// only once the target is found.
ScenarioRunner::Lookup ScenarioRunner::find_component(const std::string& target_spec,
                                                      const std::string& class_dot_member, engine::Component*& out,
                                                      std::string& member, std::string& error) {
    out = nullptr;
    // Only the first dot splits, so `Body.pos.x` gives class `Body` and member `pos.x`. Either
    // side being empty is rejected.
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
    // Missing, not wrong: the component may be added later, and `until` can wait for it.
    return Lookup::missing;
}

// The counterpart of target() for verbs that need a component: the kind of failure is dropped, and
// null means that `error` holds the reason.
engine::Component* ScenarioRunner::component(const std::string& target_spec, const std::string& class_dot_member,
                                             std::string& member, std::string& error) {
    engine::Component* c = nullptr;
    find_component(target_spec, class_dot_member, c, member, error);
    return c;
}

// Checks before each step and once more after the last, so N frames give up to N + 1 checks, and 0
// frames still test the present state once. The condition comes before the quit test, so a state
// reached in the very frame that quit the game still counts.
bool ScenarioRunner::step_until(const std::function<bool()>& condition, long frames) {
    for (long i = 0; i <= frames; ++i) {
        if (condition()) return true;
        if (i == frames || app_.world().device().quit_requested()) break;
        app_.step();
    }
    return false;
}


const std::vector<ScenarioRunner::Verb>& ScenarioRunner::verbs() {
    using R = ScenarioRunner;
    // The two numbers are the fewest and the most arguments. The verb methods index `l.args` on
    // the strength of them, without a check of their own for the fewest, so lowering a minimum
    // means adding a check in the method.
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
        {"touch", 2, 4, Phase::play, &R::verb_touch, "touch down ID X Y | touch move ID X Y | touch up ID",
         "a finger goes down, moves or lifts at the next frame; X and Y are 0..1 from the bottom left"},
        {"mouse", 1, 3, Phase::play, &R::verb_mouse, "mouse move X Y | mouse down | mouse up",
         "the pointer moves to X, Y (0..1 from the bottom left), or its left button goes down or up, at the next frame"},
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
    // The number counts the words after the name: `scene` has 1, so its line must have two words.
    // -1 leaves the count to the test itself. The second column is empty for a general form and
    // otherwise holds the word that selects the row.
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

// Returns 2, for a line that could not be carried out, while fail_expectation returns 1 for one
// that ran and saw something else. run() stops on either and returns the code.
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
    // `start` has Phase::any, so neither phase check stops it; it turns down a second start
    // itself.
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

// Stops early, still with 0, once the game asks to quit. run() judges afterwards whether the
// scenario allowed for that.
int ScenarioRunner::play_frames(long frames) {
    for (long i = 0; i < frames && !app_.world().device().quit_requested(); ++i) app_.step();
    return 0;
}

int ScenarioRunner::verb_run(const ScenarioLine& l) {
    double s;
    if (!parse_double(l.args[0].text, s) || s < 0) return fail_line(l, "expected seconds");
    // Seconds are rounded to whole frames: at 60 fps, 1.5 gives 90, and 0.001 gives 0, so nothing
    // is stepped.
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
    // At least one condition word must stand before `within`. In `until scene Main within 5`,
    // `end` drops from 4 to 2 and leaves `scene Main`. A quoted "within" is data, so `until pref
    // string "within" X` keeps all its words.
    if (end >= 3 && l.args[end - 2].text == "within" && !l.args[end - 2].quoted) {
        if (!parse_double(l.args[end - 1].text, within) || within < 0)
            return fail_line(l, "expected seconds after 'within'");
        end -= 2;
    }
    const Words c = words(l, end);
    Outcome out;
    std::string error;
    // This first check is there for its error: a badly written line fails at once with code 2
    // instead of using up the whole wait. A target that is not there yet passes, as it is only
    // unresolved.
    if (!evaluate(c, out, error)) return fail_line(l, error);
    auto holds = [&] {
        std::string e;
        // Cleared and refilled at each check, so that nothing from an earlier frame is left in the
        // message after a timeout.
        out = {};
        evaluate(c, out, e);
        return e.empty() && out.held;
    };
    // The limit is in game frames, not real time: 5 seconds at 60 fps are 300 steps at most.
    if (step_until(holds, std::lround(within * app_.options().fps))) return 0;
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, " within %gs", within);
    return fail_expectation(l, out, seconds);
}

int ScenarioRunner::verb_expect(const ScenarioLine& l) {
    Outcome out;
    std::string error;
    if (!evaluate(words(l, l.args.size()), out, error)) return fail_line(l, error);
    // Nothing is waited for here, so an unresolved target counts as a line that cannot be carried
    // out, with code 2. settle has put the reason into `out.got`.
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

// Calls the object's pointer handlers directly and at once, bypassing the input queue. No position
// is involved, and nothing here tests whether the button is visible or covered.
int ScenarioRunner::press(const ScenarioLine& l, bool down, bool up) {
    std::string error;
    GameObject* o = target(l.args[0].text, error);
    if (!o) return fail_line(l, error);
    // The handlers are gathered before the first one is called, so a handler that changes the
    // object's components does not disturb the loop over them.
    std::vector<engine::PointerHandler*> handlers;
    for (auto& c : o->components())
        if (auto* h = dynamic_cast<engine::PointerHandler*>(c.get())) handlers.push_back(h);
    if (handlers.empty()) return fail_line(l, "'" + o->path() + "' is not a button or pointer target");
    for (auto* h : handlers) {
        auto* comp = dynamic_cast<engine::Component*>(h);
        if (down) app_.world().guarded(*comp, "pointer down", [&] { h->pointer_down(); });
        // `hold` and a later `release` make the same calls as `click`, but leave room for frames
        // between them. The click follows the up, and each handler gets its whole sequence before
        // the next one's turn.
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
    // This step is the one frame in which the key is down. The release queued after it takes
    // effect only with the next step, which a later line has to make.
    app_.step();
    return queue_key(l, false);
}

int ScenarioRunner::verb_keydown(const ScenarioLine& l) { return queue_key(l, true); }
int ScenarioRunner::verb_keyup(const ScenarioLine& l) { return queue_key(l, false); }

int ScenarioRunner::verb_pad(const ScenarioLine& l) {
    const std::optional<engine::PadButton> b = engine::pad_button_from_name(l.args[0].text);
    if (!b) return fail_line(l, "unknown gamepad button '" + l.args[0].text + "'");
    app_.queue_pad_button(*b, true);
    // As in verb_key, the button is down for this step, and its release waits for the next one.
    app_.step();
    app_.queue_pad_button(*b, false);
    return 0;
}

bool ScenarioRunner::screen_fraction(const ScenarioLine& l, size_t first, engine::Vec2& out, std::string& error) const {
    double x = 0, y = 0;
    // The size is tested first, which keeps both reads inside `args`. `first` is where X stands: 2
    // after `touch down ID`, so four arguments are needed, and 1 after `mouse move`, so three are.
    if (l.args.size() != first + 2 || !parse_double(l.args[first].text, x) || !parse_double(l.args[first + 1].text, y) ||
        x < 0 || x > 1 || y < 0 || y > 1) {
        error = "expected X and Y, each 0 to 1 of the screen from the bottom left";
        return false;
    }
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

namespace {
// Fractions of the screen as pixels when the frame reads them.
engine::Vec2 screen_pixels(engine::World& w, engine::Vec2 fraction) {
    // For example, (0.5, 0.25) on a screen of 1280 by 720 becomes (640, 180).
    return fraction * engine::Vec2(static_cast<float>(w.screen().width), static_cast<float>(w.screen().height));
}
}  // namespace

int ScenarioRunner::verb_touch(const ScenarioLine& l) {
    const std::string& what = l.args[0].text;
    long id = 0;
    if (!parse_long(l.args[1].text, id) || id < 0) return fail_line(l, "expected a finger id, 0 or more");
    engine::World& w = app_.world();
    const int finger = static_cast<int>(id);
    // `touches_` holds the last position of each finger the script has put down. It changes when a
    // line runs, not when the queued event is read, so down, move and up can follow one another
    // without a frame between and still be checked.
    const bool down = touches_.count(id) > 0;
    if (what == "up") {
        if (l.args.size() != 2) return fail_line(l, "expected touch up ID");
        if (!down) return fail_line(l, "no finger " + l.args[1].text + " is down");
        // A lift is written without a position, so it is sent at the finger's last one, copied out
        // before the entry is erased.
        const engine::Vec2 at = touches_[id];
        touches_.erase(id);
        app_.queue_input([&w, finger, at](engine::Input& in) { in.touch_up(finger, screen_pixels(w, at)); });
        return 0;
    }
    if (what != "down" && what != "move") return fail_line(l, "expected touch down, touch move or touch up");
    engine::Vec2 at;
    std::string error;
    if (!screen_fraction(l, 2, at, error)) return fail_line(l, error);
    if (what == "down" && down) return fail_line(l, "finger " + l.args[1].text + " is down already");
    if (what == "move" && !down) return fail_line(l, "no finger " + l.args[1].text + " is down");
    touches_[id] = at;
    // These functions run later, after this method has returned, so `finger` and `at` are captured
    // by value. The fraction is turned into pixels only then, using the screen size at that
    // moment.
    if (what == "down") app_.queue_input([&w, finger, at](engine::Input& in) { in.touch_down(finger, screen_pixels(w, at)); });
    else app_.queue_input([&w, finger, at](engine::Input& in) { in.touch_move(finger, screen_pixels(w, at)); });
    return 0;
}

int ScenarioRunner::verb_mouse(const ScenarioLine& l) {
    const std::string& what = l.args[0].text;
    engine::World& w = app_.world();
    if (what == "move") {
        engine::Vec2 at;
        std::string error;
        if (!screen_fraction(l, 1, at, error)) return fail_line(l, error);
        app_.queue_input([&w, at](engine::Input& in) { in.set_mouse_position(screen_pixels(w, at)); });
        return 0;
    }
    // Down and up take no position, so exactly one argument is allowed; the pointer has to be
    // placed by an earlier `mouse move`.
    if ((what != "down" && what != "up") || l.args.size() != 1)
        return fail_line(l, "expected mouse move X Y, mouse down or mouse up");
    const bool down = what == "down";
    app_.queue_input([down](engine::Input& in) { in.set_mouse_button(0, down); });
    return 0;
}

int ScenarioRunner::verb_axis(const ScenarioLine& l) {
    const std::string &axis = l.args[0].text, &value = l.args[1].text;
    if (axis != "Vertical" && axis != "Horizontal" && axis != "Jump")
        return fail_line(l, "unknown axis '" + axis + "' (Vertical, Horizontal or Jump)");
    double v = 0;
    if (value != "none" && (!parse_double(value, v) || v < -1 || v > 1))
        return fail_line(l, "expected a value from -1 to 1");
    // `none` removes the override, which is not the same as 0: that still holds the axis, at its
    // centre. The override is set directly on the input instead of being queued.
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
    // `novice` is a keyword and is tested before any lookup, so the bare word is never taken as
    // the name of a route object.
    if (l.args[0].text == "novice") return app_.attach_autopilot("", error, true) ? 0 : fail_line(l, error);
    GameObject* route = target(l.args[0].text, error);
    if (!route) return fail_line(l, error);
    // The resolved object's path is handed on, not the words of the line, so `@Class` and `>`
    // targets work for routes too.
    return app_.attach_autopilot(route->path(), error) ? 0 : fail_line(l, error);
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
    // A run that is not headless needs its window before the first line; if that fails, no line is
    // run.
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
        // Keeps the first line after which the quit request was seen, so that the messages can
        // point to it.
        if (!quit_at && app_.world().device().quit_requested()) quit_at = &l;
        // Only an expectation that passed after the quit counts. An `expect count quit 0` placed
        // before it does not announce the quit.
        if (quit_at && speaks_of_quit(l)) quit_expected = true;
    }
    // An empty scenario has no last line to blame, so a default one with line number 0 is
    // reported.
    if (rc == 0 && !started_) rc = fail_line(scenario_.lines.empty() ? ScenarioLine{} : scenario_.lines.back(), "the scenario never starts the game");
    // Judged only when the lines themselves succeeded, so an earlier failure keeps its own message
    // and code.
    if (rc == 0 && quit_at && !quit_expected) {
        std::fprintf(stderr, "%s:%d: the game quit here, which the scenario does not expect (say so with 'expect quit')\n",
                     scenario_.file.c_str(), quit_at->line);
        rc = 1;
    }
    // Failures in the loop break out of it instead of returning, so the app is shut down after
    // them as well.
    app_.shutdown();
    return rc;
}

}  // namespace app
