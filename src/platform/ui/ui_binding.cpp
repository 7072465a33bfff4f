/*
 * Turns an event entry from scene data into a message to a target object. fire() picks one
 * argument by argument() and sends it through the target's world. check_all() looks for mistakes
 * in a list beforehand: it runs each component's describe() with a probe that notes whether the
 * method name is bound, and it only logs, so a faulty entry stays in the list.
 */
#include "platform/ui/ui_binding.h"

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

namespace {
// Answers whether a component binds a method or routine of that name, without
// calling it.
class MethodProbe final : public FieldsIgnoring {
public:
    explicit MethodProbe(const std::string& name) : name_(name) {}
    // Once a match is found the probe asks for nothing more.
    bool wants_method(const char* n) const override { return !found && name_ == n; }
    void method(const char*, MethodInvoker) override { found = true; }
    bool wants_routine(const char* n) const override { return !found && name_ == n; }
    void routine(const char*, RoutineMaker) override { found = true; }
    using FieldsIgnoring::method;
    using FieldsIgnoring::routine;
    bool found = false;

private:
    // Refers to the caller's string, which must outlive the probe.
    const std::string& name_;
};
}  // namespace

void UiBinding::describe(Fields& f) {
    f.field("target", target);
    f.field("method", method);
    f.field("arg", arg);
    f.field("arg_text", arg_text);
    f.field("arg_object", arg_object);
}

// When several arguments are set, the object wins over the text and the text over the number.
Value UiBinding::argument() const {
    if (GameObject* o = arg_object.get()) return Value(std::in_place_type<GameObject*>, o);
    if (!arg_text.empty()) return arg_text;
    if (std::isnan(arg)) return {};
    // 2.0 is passed as the int 2 and 2.5 as a float. The limit rounds to 2147483648 as a float, so
    // the strict comparison keeps the cast within int range; larger values and infinity stay
    // floats.
    if (std::floor(arg) == arg && std::abs(arg) < 2147483647.0f) return static_cast<int>(arg);
    return arg;
}

bool UiBinding::fire() const {
    GameObject* o = target.get();
    if (!o || o->marked_for_destruction()) return false;
    o->world().send_message(*o, method, argument());
    return true;
}

void UiBinding::fire_all(const std::vector<UiBinding>& list) {
    // The result is ignored, so an entry whose target is gone does not stop the ones after it.
    for (const UiBinding& b : list) b.fire();
}

bool UiBinding::object_has_method(GameObject& object, const std::string& method) {
    for (const auto& c : object.components()) {
        MethodProbe probe(method);
        probe.self = c.get();
        c->describe(probe);
        if (probe.found) return true;
    }
    return false;
}

void UiBinding::check_all(const std::vector<UiBinding>& list, const Component& owner, const char* list_name) {
    for (size_t i = 0; i < list.size(); ++i) {
        const UiBinding& b = list[i];
        const std::string where = std::string(owner.class_name()) + " on '" + owner.game_object().path() + "', " +
                                  list_name + "[" + std::to_string(i) + "]";
        GameObject* o = b.target.get();
        if (!o) Log::warning(where + ": no target object for method '" + b.method + "'");
        else if (b.method.empty()) Log::warning(where + ": no method named for '" + o->path() + "'");
        else if (!object_has_method(*o, b.method))
            Log::warning(where + ": '" + o->path() + "' has no method '" + b.method + "'");
    }
}

}  // namespace engine

