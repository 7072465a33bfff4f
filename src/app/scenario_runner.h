#pragma once
// Runs a scenario against the game: set-up lines, then commands between
// frames. Exit codes: 0 all held, 1 an expectation failed, 2 a line could not
// be carried out.
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/game_app.h"
#include "app/scenario.h"

namespace engine {
class GameObject;
}

namespace app {

class ScenarioRunner {
public:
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
    int execute(const ScenarioLine& l);
    bool evaluate(const ScenarioLine& l, size_t first, Outcome& out, std::string& error);
    bool press(const ScenarioLine& l, bool down, bool up, std::string& error);
    engine::Component* component(const std::string& target_spec, const std::string& class_dot_member,
                                 std::string& member, std::string& error);
    int fail_line(const ScenarioLine& l, const std::string& message);

    GameApp& app_;
    const Scenario& scenario_;
    bool started_ = false;
};

}  // namespace app
