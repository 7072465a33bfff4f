#include <gtest/gtest.h>

#include "game/snow/trail.h"
#include "game/snow/trigger_for_trail.h"
#include "game/state/gameplay_script.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/car_rig.h"

using namespace engine;

namespace {

// A plow zone down the road (300 m unless told), starting 5 m ahead of a car
// tagged "bus", and the level controller of "Level01" (step 10).
struct PlowRoad {
    testing_support::TestWorld w;
    CarController* car = nullptr;
    TriggerForTrail* zone = nullptr;
    GamePlay_Script* level = nullptr;
    GameObject* bar = nullptr;
    GameObject* spray = nullptr;
    GameObject* arrow = nullptr;

    explicit PlowRoad(const char* scene = "Level01", float zone_length = 300) {
        EXPECT_TRUE(w->scenes().load_text(R"({"objects": [
          {"name": "Gameplay Script", "components": [{"class": "GamePlay_Script", "gp_1": "HUD", "gp_2": "HUD",
            "gp_3": "HUD", "level_complete": "Complete", "loading_screen": "Loading", "objective_dailoug": "Objective"}]},
          {"name": "HUD"}, {"name": "Complete", "active": false}, {"name": "Loading"}, {"name": "Objective"},
          {"name": "Bar", "scale": [0, 1, 1]}, {"name": "Spray", "active": false}, {"name": "Arrow"},
          {"name": "Blade", "components": [{"class": "Trail", "enabled": false}]}]})", "level.json", scene));
        vehicle_test::make_ground(w.world());
        car = &vehicle_test::make_car(w.world(), "Plow", "plow");
        car->game_object().set_tag("bus");
        GameObject& z = w->create_object("Plow Zone");
        z.transform().set_position({0, 1, 5 + zone_length / 2});
        auto& box = z.add_component<BoxCollider>();
        box.set_size({20, 4, zone_length});
        box.set_trigger(true);
        zone = &z.add_component<TriggerForTrail>();
        zone->Trailender = w->find("Blade");
        zone->task_bar = bar = w->find("Bar");
        zone->Wheel = car->game_object().find_child("RL")->get_component<WheelCollider>();
        zone->GameplayScript = w->find("Gameplay Script");
        zone->Snow_particles = spray = w->find_any("Spray");
        zone->Arrow = arrow = w->find("Arrow");
        level = w->find("Gameplay Script")->get_component<GamePlay_Script>();
    }
    void drive(float seconds, float throttle, int gear = 1) {
        const int frames = static_cast<int>(seconds * 50 + 0.5f);
        for (int i = 0; i < frames; ++i) {
            car->gear = gear;
            car->throttle = throttle;
            car->brake = 0;
            w.frames(1, 0.02f);
        }
    }
    float progress() const { return bar->transform().local_scale().x; }
    float z() const { return car->transform().position().z; }
};

}  // namespace

TEST(PlowZone, ForwardInsideFillsTheBarOncePerSecondThenCompletes) {
    PlowRoad road;
    road.drive(3, 0.6f);  // into the zone (it starts 5 m ahead)
    EXPECT_TRUE(road.zone->trigger) << road.car->transform().position().z << " " << road.car->speed();
    EXPECT_FALSE(road.arrow->active_self());
    EXPECT_TRUE(road.zone->Trail_script->enabled());
    // The drive in may already have earned ticks, so the next five seconds are measured as a
    // difference.
    const float before = road.progress();
    road.drive(5, 0.3f);
    EXPECT_NEAR(road.progress() - before, 50, 10.01);  // five productive ticks of 10, give or take one
    EXPECT_TRUE(road.spray->active_self());
    EXPECT_FALSE(road.level->level_complete_or_fail_event);
    road.drive(20, 0.3f);
    EXPECT_TRUE(road.level->level_complete_or_fail_event);
    // With steps of 10 from 0, more than 190 and at most 200 leaves just 200, the value after
    // twenty ticks.
    EXPECT_GT(road.progress(), 190);
    EXPECT_LE(road.progress(), 200);  // the completing tick leaves the bar as it was
}

TEST(PlowZone, ReverseMakesNoProgressAndHidesTheSpray) {
    PlowRoad road;
    road.drive(4, 0.6f);
    road.car->brake = 1;
    road.drive(2, 0);
    const float before = road.progress();
    road.drive(4, 0.5f, -1);  // backwards, still inside
    // The car is still inside, so the missing progress is due to its direction and not to having
    // left the zone.
    EXPECT_TRUE(road.zone->trigger);
    EXPECT_LE(road.progress() - before, 10.01);  // at most the tick while it stopped
    EXPECT_FALSE(road.spray->active_self());
}

TEST(PlowZone, LevelsWithoutAStepNeverMoveTheBar) {
    PlowRoad road("Level04");
    road.drive(10, 0.4f);
    EXPECT_TRUE(road.zone->trigger);
    EXPECT_FLOAT_EQ(road.progress(), 0);
    EXPECT_TRUE(road.spray->active_self());  // the spray still follows the zone and the wheel
    // Asking step_for directly checks further levels without a drive for each. A name without a
    // step, such as "Level19", gives a false result.
    for (auto [scene, step] : {std::pair{"Level01", 10.f}, {"Level03", 5.f}, {"Level05", 2.f}, {"Level18", 3.f}})
        EXPECT_EQ(TriggerForTrail::step_for(scene), step);
    EXPECT_FALSE(TriggerForTrail::step_for("Level19"));
}

// Off the end of a 40 m zone the plow still drives forward with its wheels
// turning: the bar stays where it was (driving off the road must never win),
// the spray stops and the arrow shows the way back.
TEST(PlowZone, ForwardOutsideTheZoneFillsNothingAndTheArrowShowsAgain) {
    PlowRoad road("Level01", 40);
    road.drive(3, 0.6f);
    ASSERT_TRUE(road.zone->trigger) << road.z();
    EXPECT_FALSE(road.arrow->active_self());
    for (int i = 0; i < 20 * 50 && road.zone->trigger; ++i) road.drive(0.02f, 0.4f);
    ASSERT_FALSE(road.zone->trigger) << "still inside at z " << road.z();
    EXPECT_GT(road.z(), 45);
    EXPECT_TRUE(road.arrow->active_self());
    EXPECT_FALSE(road.zone->Trail_script->enabled());
    const float left_at = road.progress();
    road.drive(30, 0.3f);  // long enough to fill the bar had it counted
    EXPECT_GT(road.car->speed(), 1);
    EXPECT_GT(road.zone->Wheel->rpm(), 1);
    EXPECT_FLOAT_EQ(road.progress(), left_at);
    EXPECT_FALSE(road.spray->active_self());
    EXPECT_FALSE(road.level->level_complete_or_fail_event);
    EXPECT_TRUE(road.arrow->active_self());
}
