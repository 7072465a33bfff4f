#pragma once
// Scenario scripts: one command a line, '#' starts a comment, strings in
// double quotes. They drive the headless game like a player and check what a
// player would see.
#include <string>
#include <vector>

namespace app {

struct ScenarioToken {
    std::string text;
    bool quoted = false;
};

struct ScenarioLine {
    int line = 0;
    std::string verb;
    std::vector<ScenarioToken> args;
};

struct Scenario {
    std::string file;
    std::vector<ScenarioLine> lines;
};

// False with "FILE:LINE: message" in `error` when a line cannot be read.
bool parse_scenario(const std::string& text, const std::string& file, Scenario& out, std::string& error);
bool load_scenario(const std::string& path, Scenario& out, std::string& error);
// What a scenario line may say, for --help: the runner's tables of verbs and
// conditions, one row a line.
const char* scenario_help_text();

}  // namespace app
