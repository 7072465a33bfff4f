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
    // Resolves a TARGET: "A/B/C" or "Path>Class.field".
    engine::GameObject* target(const std::string& spec, std::string& error);
    // Steps frames until the condition holds or `frames` pass.
    bool step_until(const std::function<bool()>& condition, long frames);

private:
    struct Outcome {
        bool held = true;
        std::string expected, got;
    };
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
