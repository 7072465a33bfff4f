/*
 * Checks the two trigger zones of the rescue levels by handing colliders straight to
 * on_trigger_enter, without moving anything through physics. Parking_Trigger swaps cameras,
 * joysticks and animals at once and completes the level through GamePlay_Script after a wait; the
 * scene name decides whether a cow stage comes before the horse. Parking starts a countdown when a
 * GameOver collider enters and then reports a crash by method name, which CrashProbe records. Time
 * is advanced to just before and just after each deadline.
 */
#include <gtest/gtest.h>

#include "game/rescue/parking.h"
#include "game/rescue/parking_trigger.h"
#include "game/state/gameplay_script.h"
#include "platform/core/class_registry.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Counts the crash reports a game-play object would get.
class CrashProbe : public Behaviour {
    ENGINE_COMPONENT(CrashProbe)
public:
    std::vector<int> reports;
    void describe(Fields& f) override {
        Behaviour::describe(f);
        // The method is called by this name, so the string has to match what the zone sends;
        // without the entry no report would arrive.
        f.method("SetGameOverWithCrash", &CrashProbe::SetGameOverWithCrash);
    }
    void SetGameOverWithCrash(int crashed) { reports.push_back(crashed); }
};
ENGINE_REGISTER(CrashProbe);

// The cow's collider sits on an untagged child, so the goal must find the tag further up. The dog
// has a collider but no tag and stands for everything that should pass. All three gp fields may
// share one HUD object, as the tests do not look at it.
const char* kGoal = R"({"objects": [
  {"name": "Gameplay Script", "components": [{"class": "GamePlay_Script", "gp_1": "HUD", "gp_2": "HUD",
    "gp_3": "HUD", "level_complete": "Complete", "loading_screen": "Loading", "objective_dailoug": "Objective"}]},
  {"name": "HUD"}, {"name": "Complete", "active": false}, {"name": "Loading"}, {"name": "Objective"},
  {"name": "Truck", "tag": "HeavyTruck", "components": [{"class": "RigidBody"}, {"class": "BoxCollider"}]},
  {"name": "Cow", "tag": "Cow", "children": [{"name": "Legs", "components": [{"class": "BoxCollider"}]}]},
  {"name": "Horse", "tag": "horse", "components": [{"class": "BoxCollider"}]},
  {"name": "Dog", "components": [{"class": "BoxCollider"}]},
  {"name": "Cow In Fence", "active": false}, {"name": "Horse In Fence", "active": false},
  {"name": "Glow"}, {"name": "Glow2", "active": false},
  {"name": "Joystick"}, {"name": "Joystick Bg"}, {"name": "Cow Joystick"}, {"name": "Horse Joystick", "active": false},
  {"name": "Main Camera", "components": [{"class": "Camera"}]},
  {"name": "Truck Camera", "components": [{"class": "Camera", "enabled": false}]},
  {"name": "Horse Camera", "components": [{"class": "Camera", "enabled": false}]},
  {"name": "Goal", "components": [{"class": "Parking_Trigger", "Truck": "Truck", "Gameplay_Script": "Gameplay Script",
    "TruckSecond_camera": "Truck Camera", "Maincamera": "Main Camera", "HorseCamera": "Horse Camera",
    "Glow": "Glow", "Glow2": "Glow2", "joystick": "Joystick", "joystick_bg": "Joystick Bg",
    "Animal": "Cow", "Horse": "Horse", "Animal_infence": "Cow In Fence", "Horse_infence": "Horse In Fence",
    "cowjoystick": "Cow Joystick", "horsejoystick": "Horse Joystick"}]}
]})";

// The scene name is passed in because the same objects play differently as "Level06". One frame
// runs before a test makes its first arrival.
struct Goal {
    testing_support::TestWorld w;
    GamePlay_Script* level = nullptr;
    explicit Goal(const char* scene) {
        EXPECT_TRUE(w->scenes().load_text(kGoal, "goal.json", scene));
        level = w.object("Gameplay Script").get_component<GamePlay_Script>();
        w.frames(1);
    }
    void arrive(const char* who) {
        w.object("Goal").get_component<Parking_Trigger>()->on_trigger_enter(*w.object(who).get_component<Collider>());
    }
    bool on(const char* path) { return w.object(path).active_self(); }
    bool camera(const char* path) { return w.object(path).get_component<Camera>()->enabled(); }
    bool complete() const { return level->level_complete_or_fail_event; }
};

}  // namespace

TEST(ParkingTrigger, TruckOrAnimalEndsTheLevelThreeSecondsAfterTheClosingView) {
    for (const char* who : {"Truck", "Cow/Legs", "Horse"}) {
        Goal g("Level02");
        g.arrive("Dog");
        g.w.seconds(4);
        EXPECT_TRUE(g.on("Glow")) << "other tags pass";
        g.arrive(who);
        EXPECT_FALSE(g.on("Glow")) << who;
        const bool truck = std::string(who) == "Truck";
        EXPECT_EQ(g.w.object("Truck").get_component<RigidBody>()->is_kinematic(), truck);
        EXPECT_EQ(g.camera("Main Camera"), !truck);
        EXPECT_EQ(g.camera("Truck Camera"), truck);
        EXPECT_EQ(g.on("Joystick"), truck);
        EXPECT_EQ(g.on("Joystick Bg"), truck);
        // The cow is exchanged for its fenced double when the horse arrives too, not just for the
        // cow itself.
        EXPECT_EQ(g.on("Cow"), truck);
        EXPECT_EQ(g.on("Cow In Fence"), !truck);
        g.w.seconds(1.5);
        // The first arrival is due at 3 s and this one, made at 1.5 s, at 4.5 s. The checks fall
        // at 2.9 s and 3.1 s, and the last wait runs to 5.1 s, past both, where still a single
        // vibration is counted.
        g.arrive(who);  // a second routine; its completion does nothing
        g.w.seconds(1.4);
        EXPECT_FALSE(g.complete()) << who;
        g.w.seconds(0.2);
        EXPECT_TRUE(g.complete()) << who;
        g.w.seconds(2);
        EXPECT_EQ(g.w->device().vibrations(), 1);
    }
}

TEST(ParkingTrigger, Level06BringsTheCowThenTheHorse) {
    Goal g("Level06");
    g.arrive("Truck");
    g.arrive("Dog");
    EXPECT_TRUE(g.on("Glow"));
    EXPECT_FALSE(g.w.object("Truck").get_component<RigidBody>()->is_kinematic());
    g.arrive("Cow/Legs");
    EXPECT_FALSE(g.on("Glow"));
    EXPECT_TRUE(g.on("Glow2"));
    EXPECT_FALSE(g.on("Cow Joystick"));
    EXPECT_TRUE(g.on("Horse Joystick"));
    EXPECT_FALSE(g.on("Cow"));
    EXPECT_TRUE(g.on("Cow In Fence"));
    EXPECT_FALSE(g.camera("Main Camera"));
    EXPECT_TRUE(g.camera("Horse Camera"));
    // Longer than the 3 second wait, so a completion wrongly started by the cow would have shown
    // by now.
    g.w.seconds(5);
    EXPECT_FALSE(g.complete()) << "the level goes on after the cow";
    g.arrive("Horse");
    EXPECT_FALSE(g.on("Glow2"));
    EXPECT_FALSE(g.on("Horse Joystick"));
    EXPECT_FALSE(g.on("Horse"));
    EXPECT_TRUE(g.on("Horse In Fence"));
    g.w.seconds(3.1);
    EXPECT_TRUE(g.complete());
}

TEST(ParkingTrigger, Level06HorseFirstCompletesWithoutTheCowStage) {
    Goal g("Level06");
    // The horse alone finishes the level, and the glow, cow and cameras of the skipped stage stay
    // as loaded.
    g.arrive("Horse");
    g.w.seconds(3.1);
    EXPECT_TRUE(g.complete());
    EXPECT_TRUE(g.on("Glow"));
    EXPECT_TRUE(g.on("Cow"));
    EXPECT_TRUE(g.camera("Main Camera"));
    EXPECT_FALSE(g.camera("Horse Camera"));
}

TEST(ParkingDetection, GameOverColliderStartsOneCountdownThatFiresOnce) {
    testing_support::TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [
      {"name": "Game", "tag": "GamePlay", "components": [{"class": "CrashProbe"}]},
      {"name": "Spot", "components": [{"class": "Parking"}]},
      {"name": "Car", "children": [{"name": "Bumper", "tag": "GameOver", "components": [{"class": "BoxCollider"}]}]},
      {"name": "Van", "tag": "GameOver", "children": [{"name": "Door", "components": [{"class": "BoxCollider"}]}]}]})"));
    // Isparked is static and could be left over from an earlier level, so it is set first to show
    // that the zone's start clears it.
    Parking::Isparked = true;
    w.frames(1);
    EXPECT_FALSE(Parking::Isparked) << "cleared as the zone starts";
    auto* spot = w.object("Spot").get_component<Parking>();
    // Refers to the vector inside the probe, so it must not be used once "Game" is destroyed
    // further down.
    auto& reports = w.object("Game").get_component<CrashProbe>()->reports;
    auto touch = [&](const char* who) { spot->on_trigger_enter(*w.object(who).get_component<Collider>()); };
    touch("Van/Door");  // the collider's own tag counts, not its root's
    w.seconds(3);
    EXPECT_FALSE(spot->StartDetection);
    EXPECT_TRUE(reports.empty());
    touch("Car/Bumper");
    EXPECT_TRUE(spot->StartDetection);
    // The countdown lasts 2 s: nothing at 1.9 s, one report at 2.1 s. Firing also ends the
    // detection, so no second report follows by itself.
    w.seconds(1.9);
    EXPECT_TRUE(reports.empty());
    w.seconds(0.2);
    EXPECT_EQ(reports, std::vector<int>{1});
    EXPECT_TRUE(Parking::Isparked);
    EXPECT_FALSE(spot->StartDetection);
    touch("Car/Bumper");  // the time is used up: the next frame fires again
    w.frames(1);
    EXPECT_EQ(reports.size(), 2u);

    // Cleared so that just the lines about the missing object are counted. Two touches each come
    // due with nobody to report to, yet the log must mention the tag once, not once per touch or
    // per frame.
    w.clear_log();
    w->destroy(w.object("Game"));
    touch("Car/Bumper");
    w.frames(3);
    touch("Car/Bumper");
    w.frames(3);
    int lines = 0;
    for (const std::string& line : w.log()) lines += line.find("GamePlay") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // The static flag outlives this world, so it is put back for the tests that run afterwards.
    Parking::Isparked = false;
}
