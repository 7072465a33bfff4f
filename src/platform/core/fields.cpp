/*
 * Holds the parts of field visiting that need no template: passing a colour list through the
 * float-list overload, and turning a scene object into the target a reference field can take.
 * RefSlotImpl calls the two helpers with a type test and a flag, so the rules for choosing a
 * component do not depend on the Ref's type.
 */
#include "platform/core/fields.h"

#include "platform/core/game_object.h"

namespace engine {

void Fields::field(const char* name, std::vector<Color>& v) {
    std::vector<float> flat;
    for (const Color& c : v) flat.insert(flat.end(), {c.r, c.g, c.b, c.a});
    const std::vector<float> before = flat;
    field(name, flat);
    // An unchanged list is left alone, so a visitor that just reads does not rebuild it.
    if (flat == before) return;
    v.clear();
    // Floats that do not fill a quadruple are dropped: 9 values give 2 colours.
    for (size_t i = 0; i + 3 < flat.size(); i += 4) v.push_back({flat[i], flat[i + 1], flat[i + 2], flat[i + 3]});
}

}  // namespace engine

namespace engine::detail {

bool assign_ref_target(Object*& out, GameObject* object, std::string_view component_class,
                       bool (*accepts)(Object*), bool wants_object, std::string& why) {
    out = nullptr;
    if (!object) return true;  // null clears the reference
    if (wants_object) {
        if (!component_class.empty()) {
            why = "a reference to a scene object takes no component";
            return false;
        }
        out = object;
        return true;
    }
    // With no class named, the search goes on to the first component that fits; with one, the
    // first of that class decides.
    for (auto& c : object->components()) {
        if (!component_class.empty() && c->class_name() != component_class) continue;
        if (accepts(c.get())) {
            out = c.get();
            return true;
        }
        if (!component_class.empty()) {
            why = "component " + std::string(component_class) + " does not fit this field";
            return false;
        }
    }
    why = "object '" + object->path() + "' has no " +
          (component_class.empty() ? std::string("component of the field's type")
                                   : "component " + std::string(component_class));
    return false;
}

GameObject* object_of(Object* target, bool is_object) {
    if (!target) return nullptr;
    if (is_object) return static_cast<GameObject*>(target);
    return &static_cast<Component*>(target)->game_object();
}

}  // namespace engine::detail
