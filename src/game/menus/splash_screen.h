#pragma once
#include "game/menus/splash_controller.h"

// Splash controller: 2 seconds on the splash, then "MainMenu".
class SplashScreen : public SplashController {
    ENGINE_COMPONENT(SplashScreen)
public:
    void describe(engine::Fields& f) override;
    void start() override;
    engine::Routine Loading();
};
