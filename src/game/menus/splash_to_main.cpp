/*
 * Runs the shared splash wait for 3 seconds under the name "LoadMain", which start and describe
 * must spell alike.
 */
#include "game/menus/splash_to_main.h"

#include "platform/core/class_registry.h"

ENGINE_REGISTER(SplashToMain);

void SplashToMain::describe(engine::Fields& f) {
    SplashController::describe(f);
    f.routine("LoadMain", &SplashToMain::LoadMain);
}

void SplashToMain::start() { start_routine("LoadMain"); }

engine::Routine SplashToMain::LoadMain() { return wait_then_load_main_menu(3); }
