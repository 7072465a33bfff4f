// The HUD's speed readout follows the vehicle being driven, whichever way it rolls.
#include <gtest/gtest.h>

#include <cmath>

#include "game/state/scene_helpers.h"
#include "game/ui/speed_readout.h"
#include "game/vehicle/car_main.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_text.h"
#include "platform/vehicle/car_rig.h"

using namespace engine;

TEST(SpeedReadout, ShowsWholeKmhOfTheDrivenVehicleForwardOrBack) {
    testing_support::TestWorld w;
    vehicle_test::make_ground(w.world());
    CarController& car = vehicle_test::make_car(w.world(), "Car", "", {0, 0, 0});
    GameObject& main = w->create_object("CarMain");
    main.add_component<CarMain>().Cars.emplace_back(&car);
    GameObject& readout = w->create_object("Speed");
    GameObject& line = w->create_object("Text", &readout);
    line.add_component<UiText>().text = "0 km/h";
    readout.add_component<SpeedReadout>();
    w.frames(2);
    for (float ms : {10.0f, -4.0f}) {  // 36 and 14.4 km/h
        SCOPED_TRACE(ms);
        // Velocity is set along the car's own forward axis, so -4 makes it roll backwards without
        // turning round.
        car.game_object().get_component<RigidBody>()->set_velocity(car.forward() * ms);
        w.frames(1);
        // The expected figure comes from the car's speed after the frame, since that step may
        // change the velocity just set. Dropping the sign and rounding turns -14.4 into "14 km/h".
        const int kmh = static_cast<int>(std::lround(std::abs(car.speed_kmh())));
        EXPECT_EQ(scene_helpers::text_of(line), std::to_string(kmh) + " km/h");
        // Without this a car at rest would pass, as its "0 km/h" equals the text the line started
        // with.
        EXPECT_GT(kmh, 10);
    }
}
