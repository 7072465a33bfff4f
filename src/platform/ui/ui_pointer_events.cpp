/*
 * Registers the down and up binding lists as fields and checks both at start, under their field
 * names, before presses fire them.
 */
#include "platform/ui/ui_pointer_events.h"

#include "platform/core/class_registry.h"

namespace engine {

ENGINE_REGISTER(UiPointerEvents);

void UiPointerEvents::describe(Fields& f) {
    UiPointerTarget::describe(f);
    f.field("on_pointer_down", on_pointer_down);
    f.field("on_pointer_up", on_pointer_up);
}

void UiPointerEvents::start() {
    UiBinding::check_all(on_pointer_down, *this, "on_pointer_down");
    UiBinding::check_all(on_pointer_up, *this, "on_pointer_up");
}

}  // namespace engine
