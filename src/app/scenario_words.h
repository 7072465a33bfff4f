#pragma once
// The small readers the scenario runner's verbs and conditions share: numbers,
// flags, values of a line and the words of a condition.
#include <string>

#include "app/scenario_runner.h"
#include "platform/core/settings.h"
#include "platform/core/value.h"

namespace app::scenario_words {

bool parse_double(const std::string& s, double& out);
bool parse_long(const std::string& s, long& out);
bool parse_bool(const std::string& s, bool& out);
// Numbers (and lists of numbers) compare with a small tolerance; text exactly.
bool same_value(const std::string& expected, const std::string& got);
// Whether the key holds a number (a string key reads as the fallback).
bool holds_int(const engine::Settings& s, const std::string& key);
// The words of a condition: the line's first `end` arguments.
ScenarioRunner::Words words(const ScenarioLine& l, size_t end);
// Argument i of a call or message: a quoted string as it is, else read as a value.
engine::Value line_value(const ScenarioLine& l, size_t i);
// `count` counts the condition's name with it; false with `error` set when it does not match.
bool need(const ScenarioRunner::Words& c, size_t count, std::string& error);

}  // namespace app::scenario_words
