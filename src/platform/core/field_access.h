#pragma once
// Reading and writing one field of a component by name, as text: what
// scenarios' "set" and "expect field" use, and the tools that inspect scenes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;

// The field's value as text (numbers as %g, vectors "x y z", bools true/false,
// references the target's path or "null"); nothing when there is no such field.
std::optional<std::string> read_field_text(Component& c, std::string_view field);
// The object a reference field points to; null when unset or not a reference.
GameObject* read_field_object(Component& c, std::string_view field);
// Sets a field from text; false with the reason when the field is unknown or
// the text does not fit its type.
bool write_field_text(Component& c, std::string_view field, const std::string& text, std::string& why);
// Names of every field, in declaration order.
std::vector<std::string> field_names(Component& c);

}  // namespace engine
