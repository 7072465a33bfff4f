/*
 * Offers two methods, callable by name, that set the active state of the component's own object;
 * repeating a call asks for the same state again.
 */
#include "game/menus/gameobject_script.h"

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"

ENGINE_REGISTER(GameobjectScript);

void GameobjectScript::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.method("SetTrue", &GameobjectScript::SetTrue);
    f.method("SetFalse", &GameobjectScript::SetFalse);
}

void GameobjectScript::SetTrue() { game_object().set_active(true); }
void GameobjectScript::SetFalse() { game_object().set_active(false); }
