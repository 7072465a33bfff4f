/*
 * Suspends as a coroutine before the scene load, so the splash keeps running meanwhile.
 */
#include "game/menus/splash_controller.h"

#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

engine::Routine SplashController::wait_then_load_main_menu(double seconds) {
    co_await engine::wait_seconds(seconds);
    world().scenes().load("MainMenu");
}
