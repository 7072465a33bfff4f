#pragma once
#include "game/menus/splash_controller.h"

// Splash controller: 3 seconds on the splash, then "MainMenu".
class SplashToMain : public SplashController {
    ENGINE_COMPONENT(SplashToMain)
public:
    void describe(engine::Fields& f) override;
    void start() override;
    engine::Routine LoadMain();
};
