#pragma once
// Equality for the names and keys looked up by walking a list (component
// classes, members of a JSON object): most differ in length or first letter,
// which are looked at before the whole text is compared.
#include <string_view>

namespace engine {

inline bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && (a.empty() || (a[0] == b[0] && a == b));
}

}  // namespace engine
