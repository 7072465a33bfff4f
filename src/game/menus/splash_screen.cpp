/*
 * Runs the shared splash wait for 2 seconds under the name "Loading", which start and describe
 * must spell alike.
 */
#include "game/menus/splash_screen.h"

#include "platform/core/class_registry.h"

ENGINE_REGISTER(SplashScreen);

void SplashScreen::describe(engine::Fields& f) {
    SplashController::describe(f);
    f.routine("Loading", &SplashScreen::Loading);
}

void SplashScreen::start() { start_routine("Loading"); }

engine::Routine SplashScreen::Loading() { return wait_then_load_main_menu(2); }
