/*
 * Offers one method, callable by name, that deactivates the object carrying this component.
 */
#include "game/menus/disable.h"

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"

ENGINE_REGISTER(Disable);

void Disable::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.method("DisableThis", &Disable::DisableThis);
}

void Disable::DisableThis() { game_object().set_active(false); }
