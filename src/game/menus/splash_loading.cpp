/*
 * Starts its routine by the name "Load", which must match the one registered in describe, and
 * waits 2 seconds.
 */
#include "game/menus/splash_loading.h"

#include "platform/core/class_registry.h"

ENGINE_REGISTER(SplashLoading);

void SplashLoading::describe(engine::Fields& f) {
    SplashController::describe(f);
    f.routine("Load", &SplashLoading::Load);
}

void SplashLoading::start() { start_routine("Load"); }

engine::Routine SplashLoading::Load() { return wait_then_load_main_menu(2); }
