#pragma once
// What the three splash controllers share: wait on the splash, then replace it
// with "MainMenu". They differ only in the routine's name and the wait.
#include "platform/core/behaviour.h"

class SplashController : public engine::Behaviour {
protected:
    // Waits `seconds` of game time, then loads "MainMenu".
    engine::Routine wait_then_load_main_menu(double seconds);
};
