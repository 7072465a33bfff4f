#include <gtest/gtest.h>

#include "game/vehicle/car_main.h"
#include "platform/vehicle/car_rig.h"

using namespace engine;

namespace {

struct Garage {
    testing_support::TestWorld w;
    std::vector<CarController*> cars;
    CarMain* main = nullptr;
    explicit Garage(int count, int startup = 0) {
        vehicle_test::make_ground(w.world());
        for (int i = 0; i < count; ++i)
            cars.push_back(&vehicle_test::make_car(w.world(), "Car " + std::to_string(i), "", {i * 6.0f, 0, 0}));
        GameObject& o = w->create_object("CarMain");
        main = &o.add_component<CarMain>();
        for (CarController* c : cars) main->Cars.emplace_back(c);
        main->startupCar = startup;
        w.frames(1);
    }
    int selected() const { return main->m_currentCar; }
};

}  // namespace

TEST(CarMain, SwitchingWrapsBothWaysAndParksTheOthers) {
    Garage g(3);
    EXPECT_EQ(g.main->getSelectedCar(), g.cars[0]);
    EXPECT_FLOAT_EQ(g.cars[1]->brake, 1);  // parked: full brake, ABS bypassed
    EXPECT_TRUE(g.cars[1]->game_object().get_component<CarSettings>()->abs_bypass);
    EXPECT_FALSE(g.cars[0]->game_object().get_component<CarSettings>()->abs_bypass);
    struct Step {
        int direction, expected;
    };
    for (Step s : {Step{1, 1}, Step{1, 2}, Step{1, 0}, Step{-1, 2}, Step{0, 0}}) {
        g.main->SwitchCar(s.direction);
        EXPECT_EQ(g.selected(), s.expected) << s.direction;
    }
    g.w->send_message(*g.w->find("CarMain"), "change_car");
    EXPECT_EQ(g.selected(), 1);
}

TEST(CarMain, OneVehicleDoesNotSwitchAndAStartupBeyondTheListPicksTheLast) {
    Garage one(1);
    one.main->change_car();
    EXPECT_EQ(one.selected(), 0);
    Garage g(3, 7);
    EXPECT_EQ(g.selected(), 2);
}

TEST(CarMain, HeldButtonsDriveTheSelectedCarAndAStopFreezesItsInputs) {
    Garage g(2);
    g.main->AcceleratorDown(nullptr);
    g.w.frames(30);
    EXPECT_FLOAT_EQ(g.cars[0]->throttle, 1);
    EXPECT_EQ(g.cars[0]->gear, 1);
    EXPECT_FLOAT_EQ(g.cars[1]->throttle, 0);  // only the selected vehicle hears the buttons
    EXPECT_GT(g.cars[0]->speed(), 1);
    g.main->ReachedStop();
    g.main->AcceleratorUp(nullptr);
    g.main->SteerLeftDown();
    g.w.frames(10);
    EXPECT_FLOAT_EQ(g.cars[0]->throttle, 1);  // keeps its last inputs
    EXPECT_FLOAT_EQ(g.cars[0]->steering, 0);
    g.main->EnableControls();
    g.w.frames(1);
    EXPECT_FLOAT_EQ(g.cars[0]->steering, -1);
    EXPECT_LT(g.cars[0]->throttle, 1);
}

TEST(CarMain, EscapeEndsTheApplication) {
    Garage g(1);
    g.w->frame(1.0f / 60, [](Input& in) { in.set_key(Key::escape, true); });
    EXPECT_TRUE(g.w->device().quit_requested());
}
