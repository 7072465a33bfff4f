#pragma once
// One entry of a widget's event list in scene data:
//   {"target": "Gameplay Script", "method": "pause_game_play"}
//   {"target": "CarMain", "method": "change_car", "arg": 1}
// Firing sends `method` to the target object, so every behaviour there with
// that bound method hears it, or starts its routine of that name. The argument
// is one of: `arg` (a number), `arg_text` (a string) or `arg_object` (an object
// reference, "." for the widget's own object); with none of them the method
// gets no argument.
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/value.h"

namespace engine {

class Component;
class GameObject;

class UiBinding {
public:
    Ref<GameObject> target;
    std::string method;
    float arg = NAN;  // NaN: no number given; whole numbers reach int parameters exactly
    std::string arg_text;
    Ref<GameObject> arg_object;

    void describe(Fields& f);
    Value argument() const;
    // False when the target is gone.
    bool fire() const;

    // Fires every binding of a list in order.
    static void fire_all(const std::vector<UiBinding>& list);
    // Logs one warning per binding whose target is unset or has no such
    // method; `owner` and `list_name` say where ("UiButton on 'Canvas/Ok', on_click[0]").
    static void check_all(const std::vector<UiBinding>& list, const Component& owner, const char* list_name);
    // Whether any component of `object` binds `method` (a method or a routine).
    static bool object_has_method(GameObject& object, const std::string& method);
};

}  // namespace engine
