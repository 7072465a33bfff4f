#pragma once
// Scenario scripts: one command a line, '#' starts a comment, strings in
// double quotes. They drive the headless game like a player and check what a
// player would see.
#include <string>
#include <vector>

#include "app/options.h"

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
// The flags a scenario's header asks for, from "# game: NAME", "# content: DIR"
// and "# args: FLAGS" among its first five lines. DIR is found next to the
// scenario or in the nearest folder above it that has it, so
// tests/scenarios/x.scn finds tests/content. False with a message for a
// folder of steps or a file that cannot be read.
bool scenario_header_flags(const std::string& path, std::vector<std::string>& flags, std::string& error);
// The command line with the header's flags of its --scenario put first, so a
// flag given on the command line wins over the header.
ParseResult parse_options_with_scenario_header(int argc, const char* const* argv);
// What a scenario line may say, for --help: the runner's tables of verbs and
// conditions, one row a line.
const char* scenario_help_text();

}  // namespace app
