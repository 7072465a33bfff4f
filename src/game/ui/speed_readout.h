#pragma once
// The speed of the vehicle being driven, as a player reads it on the HUD:
// whole km/h in the text on this object, written only when it changes.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class CarMain;

class SpeedReadout : public engine::Behaviour {
    ENGINE_COMPONENT(SpeedReadout)
public:
    std::string unit = "km/h";  // after the number

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

private:
    engine::Ref<CarMain> car_main_;
    engine::GameObject* line_ = nullptr;  // the text it writes, on this object or below it
    int shown_ = -1;  // km/h on the readout; -1 before the first
};
