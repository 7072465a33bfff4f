#pragma once
// A loosely typed value: the argument of a message or bound method, and the
// text form of a field that a scenario sets or checks.
#include <string>
#include <variant>

namespace engine {

class GameObject;

using Value = std::variant<std::monostate, bool, int, float, std::string, GameObject*>;

std::string value_to_text(const Value& v);
// Parses a scenario token: true/false, integer, float, or else a string.
Value value_from_text(const std::string& text);

bool value_as_bool(const Value& v);
int value_as_int(const Value& v);
float value_as_float(const Value& v);
std::string value_as_string(const Value& v);

}  // namespace engine
