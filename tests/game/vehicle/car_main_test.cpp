#include <gtest/gtest.h>

#include "game/vehicle/car_main.h"
#include "platform/ui/gui.h"
#include "platform/vehicle/car_rig.h"

using namespace engine;

namespace {

// The cars are owned by the world; the pointers here stay usable only as long as w lives.
struct Garage {
    testing_support::TestWorld w;
    std::vector<CarController*> cars;
    CarMain* main = nullptr;
    // Cars stand 6 units apart along x. The list and the start index are filled in before the
    // first frame, because the selection is expected to be in place right after it.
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
    // The steps build on each other from car 0: forward to 1 and 2, wrap to 0, then back to 2.
    // Direction 0 is no step at all but a return to the first car.
    for (Step s : {Step{1, 1}, Step{1, 2}, Step{1, 0}, Step{-1, 2}, Step{0, 0}}) {
        g.main->SwitchCar(s.direction);
        EXPECT_EQ(g.selected(), s.expected) << s.direction;
    }
    // Sent by name to show that the method can be reached through a message; it moves on by one
    // car.
    g.w->send_message(*g.w->find("CarMain"), "change_car");
    EXPECT_EQ(g.selected(), 1);
}

TEST(CarMain, OneVehicleDoesNotSwitchAndAStartupBeyondTheListPicksTheLast) {
    Garage one(1);
    one.main->change_car();
    EXPECT_EQ(one.selected(), 0);
    // Index 7 is past a list of three, so the last car, index 2, is chosen.
    Garage g(3, 7);
    EXPECT_EQ(g.selected(), 2);
}

TEST(CarMain, AStartupBeforeTheListPicksTheFirstAndNoCarsSaysSo) {
    Garage g(3, -5);
    EXPECT_EQ(g.selected(), 0);
    EXPECT_EQ(g.main->getSelectedCar(), g.cars[0]);
    EXPECT_TRUE(g.w.logged("startupCar -5 is not an index into Cars; driving car 0"));
    // With an empty list there is no selection, so callers of getSelectedCar have to expect null.
    Garage none(0);
    EXPECT_EQ(none.main->getSelectedCar(), nullptr);
    EXPECT_TRUE(none.w.logged("Cars lists no car, so there is nothing to drive"));
}

TEST(CarMain, HeldButtonsDriveTheSelectedCarAndAStopFreezesItsInputs) {
    Garage g(2);
    g.main->AcceleratorDown(nullptr);
    g.w.frames(30);
    EXPECT_FLOAT_EQ(g.cars[0]->throttle, 1);
    EXPECT_EQ(g.cars[0]->gear, 1);
    EXPECT_FLOAT_EQ(g.cars[1]->throttle, 0);  // only the selected vehicle hears the buttons
    EXPECT_GT(g.cars[0]->speed(), 1);
    // From here the buttons no longer reach the car, which goes on with the throttle and steering
    // it last received.
    g.main->ReachedStop();
    g.main->AcceleratorUp(nullptr);
    g.main->SteerLeftDown();
    g.w.frames(10);
    EXPECT_FLOAT_EQ(g.cars[0]->throttle, 1);  // keeps its last inputs
    EXPECT_FLOAT_EQ(g.cars[0]->steering, 0);
    // The buttons changed during the stop were remembered: on the next frame the car steers left
    // and its throttle starts to fall.
    g.main->EnableControls();
    g.w.frames(1);
    EXPECT_FLOAT_EQ(g.cars[0]->steering, -1);
    EXPECT_LT(g.cars[0]->throttle, 1);
}

TEST(CarMain, EscapeEndsTheApplicationOnlyOnPhones) {
    struct Case {
        Platform platform;
        bool quits;
    };
    for (Case c : {Case{Platform::android, true}, Case{Platform::ios, true}, Case{Platform::other, false}}) {
        Garage g(1);
        g.w->device().set_platform(c.platform);
        g.w->frame(1.0f / 60, [](Input& in) { in.set_key(Key::escape, true); });
        EXPECT_EQ(g.w->device().quit_requested(), c.quits) << platform_name(c.platform);
    }
}

TEST(CarMain, TheGuiPassSelectsItsSkinOnlyWhileEnabled) {
    GuiSkin wide = GuiSkin::default_skin();
    // The size differs from the default skin's, so reading it back tells which skin is in use.
    wide.box.font_size = 40;
    GuiSkin::add("Wide", wide);
    Garage g(1);
    g.main->guiSkin = "Wide";
    struct Case {
        bool enabled;
        float font_size;
    };
    for (Case c : {Case{true, 40}, Case{false, GuiSkin::default_skin().box.font_size}}) {
        Gui gui;
        g.main->guiEnabled = c.enabled;
        g.main->on_gui(gui);
        EXPECT_FLOAT_EQ(gui.skin().box.font_size, c.font_size) << c.enabled;
        EXPECT_TRUE(gui.commands().empty());  // it draws nothing
    }
    // An unknown skin draws with the default one and says so once.
    g.main->guiEnabled = true;
    g.main->guiSkin = "Missing";
    Gui gui;
    g.main->on_gui(gui);
    // The second pass is there to show that the warning is not repeated on each draw.
    g.main->on_gui(gui);
    EXPECT_EQ(&gui.skin(), &GuiSkin::default_skin());
    int warnings = 0;
    for (const std::string& line : g.w.log()) warnings += line.find("no GUI skin named 'Missing'") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(CarMain, ScreenRectanglesAndBoxedText) {
    Garage g(1);
    g.w->screen() = {1920, 1080};
    // The arguments are fractions of the screen: 0.5 of 1920 is 960, 0.25 of 1080 is 270, 0.1 of
    // 1920 is 192 and 0.5 of 1080 is 540.
    EXPECT_EQ(g.main->ScrRect(0.5f, 0.25f, 0.1f, 0.5f), (Rect{960, 270, 192, 540}));

    Gui gui;
    GuiStyle style = GuiSkin::default_skin().label;
    // Set to white so that the red passed below can be told apart from the style's own colour.
    style.text_color = {1, 1, 1, 1};
    const Rect r{10, 20, 300, 40};
    CarMain::GUIBoxedText(gui, r, "Speed 42", style, {1, 0, 0, 1});
    ASSERT_EQ(gui.commands().size(), 2u);
    EXPECT_EQ(gui.commands()[0].kind, GuiCommand::Kind::solid);  // the box, under the text
    EXPECT_EQ(gui.commands()[0].rect, r);
    const GuiCommand& text = gui.commands()[1];
    EXPECT_EQ(text.kind, GuiCommand::Kind::text);
    EXPECT_EQ(gui.text_of(text), "Speed 42");
    EXPECT_EQ(text.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(style.text_color, (Color{1, 1, 1, 1}));  // the style's own colour is back
}

namespace {

// A car facing up a 10 degree hill, left to roll back down it.
struct Hill {
    static constexpr float kSlope = 10;  // degrees
    testing_support::TestWorld w;
    CarController* car = nullptr;
    CarMain* main = nullptr;
    explicit Hill(bool driving_buttons, bool reverse_requires_stop = true) {
        vehicle_test::make_ground(w.world(), kSlope);
        car = &vehicle_test::make_car(w.world(), "Car", "", {0, 0, 0}, euler_degrees({-kSlope, 0, 0}));
        if (driving_buttons) {
            main = &w->create_object("CarMain").add_component<CarMain>();
            main->reverseRequiresStop = reverse_requires_stop;
            main->Cars.emplace_back(car);
        }
        w.frames(1);
    }
    // Pedals up until it rolls back at `speed` (m/s) or more.
    bool roll_back_to(float speed) {
        for (int i = 0; i < 10 * 60 && car->speed() > -speed; ++i) {
            if (!main) car->feed(0, 0, 0);
            w.frames(1);
        }
        return car->speed() <= -speed;
    }
};

}  // namespace

// Rolling back down a hill, the accelerator brakes the roll and never speeds
// it up. The game's driving buttons with their default gear logic then hold
// the car on the hill (reverse needs a stop and the pedals let go), and the
// next press climbs; with the levels' gear logic (no stop needed: the engine
// holds the roll as a biting clutch would) and with the engine's one-pedal
// input it climbs while the pedal stays down.
TEST(CarMain, AcceleratorWhileRollingBackDownhillBrakesThenClimbs) {
    enum Input { buttons_needing_a_stop, level_buttons, one_pedal };
    for (const Input input : {buttons_needing_a_stop, level_buttons, one_pedal}) {
        SCOPED_TRACE(input == buttons_needing_a_stop ? "driving buttons" : input == level_buttons ? "level buttons" : "one-pedal input");
        const bool buttons = input != one_pedal;
        Hill hill(buttons, input == buttons_needing_a_stop);
        CarController& car = *hill.car;
        ASSERT_TRUE(hill.roll_back_to(3)) << car.speed();
        const float pressed_at = car.speed();
        if (buttons) hill.main->AcceleratorDown(nullptr);
        float fastest_back = pressed_at;
        int frames_to_stop = -1;
        for (int i = 0; i < 4 * 60; ++i) {
            if (!buttons) car.feed(1, 0, 0);
            hill.w.frames(1);
            fastest_back = std::min(fastest_back, car.speed());
            if (frames_to_stop < 0 && car.speed() > -0.1f) frames_to_stop = i;
        }
        // A few frames for the pedal to come down, then it only slows the roll.
        EXPECT_GT(fastest_back, pressed_at - 0.5f);
        EXPECT_GE(frames_to_stop, 0) << "still rolling back at " << car.speed();
        EXPECT_LT(frames_to_stop, 2 * 60);
        if (input == buttons_needing_a_stop) {
            EXPECT_NEAR(car.speed(), 0, 0.1f) << "held on the hill";
            EXPECT_GT(car.brake, 0.9f);
            hill.main->AcceleratorUp(nullptr);
            hill.w.frames(12);
            hill.main->AcceleratorDown(nullptr);
            hill.w.frames(4 * 60);
        }
        EXPECT_GT(car.speed(), 1) << "climbing";
        EXPECT_EQ(car.gear, 1);
        EXPECT_GT(car.throttle, 0.5f);
        EXPECT_FLOAT_EQ(car.brake, 0);
    }
}
