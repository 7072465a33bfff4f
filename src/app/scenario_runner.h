#pragma once
// Runs a scenario against the game: set-up lines, then commands between
// frames. Exit codes: 0 all held, 1 an expectation failed, 2 a line could not
// be carried out. The language itself is the two tables below: the parser
// checks arity against them, the runner dispatches through them and --help
// prints them.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/scenario.h"
#include "platform/core/math.h"

namespace engine {
class GameObject;
}

namespace app {

class ScenarioRunner {
    struct Outcome;

public:
    using Words = std::vector<std::string>;  // a condition, its name first
    enum class Phase {
        setup,  // only before 'start'
        any,
        play,  // only after 'start'
    };
    // One command: the arguments it takes, what carries it out, its --help line.
    struct Verb {
        const char* name;
        size_t min_args, max_args;
        Phase phase;
        int (ScenarioRunner::*run)(const ScenarioLine&);  // 0, or the exit code
        const char* usage;                                // its forms, the name first
        const char* help;
    };
    // One form of a condition, after 'expect' or 'until'. A form with a `word`
    // ("count component") is picked when that second word and its argument
    // count both match; otherwise the form without one.
    struct Condition {
        const char* name;
        const char* word;
        int args;  // words after the name, `word` included; -1: the handler checks
        bool (ScenarioRunner::*test)(const Words&, Outcome&, std::string&);  // false: `error` says why
        const char* usage;
        const char* help;
    };
    static const std::vector<Verb>& verbs();
    static const std::vector<Condition>& conditions();
    static const Verb* find_verb(const std::string& name);

    ScenarioRunner(GameApp& app, const Scenario& scenario);
    int run();

    GameApp& app() { return app_; }
    // Resolves a TARGET: "A/B/C", "@Class", "@Class#N", or any of them
    // followed by ">Class.field" (the object that reference field points to).
    // Null with what failed in `error`.
    engine::GameObject* target(const std::string& spec, std::string& error);
    // Enabled components of that class on objects not being destroyed.
    int count_enabled(const std::string& class_name) const;
    // Steps frames until the condition holds or `frames` pass.
    bool step_until(const std::function<bool()>& condition, long frames);

private:
    enum class Lookup {
        found,
        missing,  // may turn up later: no such object or component, a reference still unset
        wrong,    // cannot resolve as written: a malformed target, no such field
    };
    struct Resolved {
        engine::GameObject* object = nullptr;
        engine::Component* component = nullptr;  // the one "@Class" picked
        bool plain_path = false;
    };
    struct Outcome {
        bool held = true;
        std::string expected, got;
        bool unresolved = false;  // a target did not resolve; `got` says why
    };
    Lookup resolve(const std::string& spec, Resolved& out, std::string& error);
    Lookup follow_reference(const std::string& spec, size_t arrow, Resolved& out, std::string& error);
    Lookup find_by_class(const std::string& spec, Resolved& out, std::string& error);
    Lookup find_path(const std::string& spec, Resolved& out, std::string& error);
    Lookup find_component(const std::string& target_spec, const std::string& class_dot_member,
                          engine::Component*& out, std::string& member, std::string& error);
    engine::Component* component(const std::string& target_spec, const std::string& class_dot_member,
                                 std::string& member, std::string& error);
    int execute(const ScenarioLine& l);
    int fail_line(const ScenarioLine& l, const std::string& message);
    int fail_expectation(const ScenarioLine& l, const Outcome& out, const std::string& within);

    // The verbs (scenario_runner.cpp).
    int verb_seed(const ScenarioLine& l);
    int verb_pref(const ScenarioLine& l);
    int verb_start(const ScenarioLine& l);
    int verb_run(const ScenarioLine& l);
    int verb_frames(const ScenarioLine& l);
    int verb_until(const ScenarioLine& l);
    int verb_expect(const ScenarioLine& l);
    int verb_screenshot(const ScenarioLine& l);
    int verb_click(const ScenarioLine& l);
    int verb_hold(const ScenarioLine& l);
    int verb_release(const ScenarioLine& l);
    int verb_key(const ScenarioLine& l);
    int verb_keydown(const ScenarioLine& l);
    int verb_keyup(const ScenarioLine& l);
    int verb_axis(const ScenarioLine& l);
    int verb_pad(const ScenarioLine& l);
    int verb_touch(const ScenarioLine& l);
    int verb_mouse(const ScenarioLine& l);
    // Words X Y at `first` as a screen point: fractions 0..1 from the bottom-left.
    bool screen_fraction(const ScenarioLine& l, size_t first, engine::Vec2& out, std::string& error) const;
    int verb_call(const ScenarioLine& l);
    int verb_set(const ScenarioLine& l);
    int verb_send(const ScenarioLine& l);
    int verb_drive(const ScenarioLine& l);
    int press(const ScenarioLine& l, bool down, bool up);
    int play_frames(long frames);
    int queue_key(const ScenarioLine& l, bool down);

    // The conditions.
    static const Condition* find_condition(const Words& c, std::string& error);
    bool evaluate(const Words& c, Outcome& out, std::string& error);
    // Settles a lookup: true when found; a missing target leaves `out` unresolved, a wrong one sets `error`.
    bool settle(Lookup k, const std::string& why, const std::string& expected, Outcome& out, std::string& error);
    bool cond_active(const Words& c, Outcome& out, std::string& error);
    bool cond_scene(const Words& c, Outcome& out, std::string& error);
    bool cond_focus(const Words& c, Outcome& out, std::string& error);
    bool cond_text(const Words& c, Outcome& out, std::string& error);
    bool cond_field(const Words& c, Outcome& out, std::string& error);
    bool cond_pref(const Words& c, Outcome& out, std::string& error);
    bool pref_absent(const Words& c, Outcome& out, std::string& error);
    bool pref_int(const Words& c, Outcome& out, std::string& error);
    bool pref_string(const Words& c, Outcome& out, std::string& error);
    bool cond_timescale(const Words& c, Outcome& out, std::string& error);
    bool cond_log(const Words& c, Outcome& out, std::string& error);
    bool cond_count_component(const Words& c, Outcome& out, std::string& error);
    bool cond_count(const Words& c, Outcome& out, std::string& error);
    bool cond_playing(const Words& c, Outcome& out, std::string& error);
    bool cond_quit(const Words& c, Outcome& out, std::string& error);

    GameApp& app_;
    const Scenario& scenario_;
    bool started_ = false;
    std::map<long, engine::Vec2> touches_;  // fingers down, by id, at screen fractions
};

}  // namespace app
