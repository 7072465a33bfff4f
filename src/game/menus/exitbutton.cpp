/*
 * Offers one method, callable by name, that tells the device to quit.
 */
#include "game/menus/exitbutton.h"

#include "platform/core/class_registry.h"
#include "platform/core/world.h"

ENGINE_REGISTER(exitbutton);

void exitbutton::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.method("Exit", &exitbutton::Exit);
}

void exitbutton::Exit() { world().device().quit(); }
