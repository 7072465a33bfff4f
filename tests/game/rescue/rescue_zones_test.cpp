/*
 * Feeds colliders straight into the trigger callbacks of the rescue zones, advances a simulated
 * clock and checks what each zone switched on, off or reported. RescueLevel loads one JSON scene
 * that holds all the zones, hands the animators their parameters and runs a frame, and only then
 * may a test call enter. Delays are bracketed: one wait stops just short of the deadline and the
 * next goes just past it. Results are read back from the world, as active flags, cameras, animator
 * booleans, the level's completion flag and the log.
 */
#include <gtest/gtest.h>

#include "game/rescue/ambu_doors_open_script.h"
#include "game/rescue/ambu_parking.h"
#include "game/rescue/ambulance_parking_script.h"
#include "game/rescue/barrier_anim_trigger.h"
#include "game/rescue/close_anim.h"
#include "game/rescue/dooranimationtrigger.h"
#include "game/rescue/enable_ambulance_script.h"
#include "game/state/gameplay_script.h"
#include "game/support/fakes.h"
#include "platform/anim/animator.h"
#include "platform/core/class_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Answers "change_car" like CarMain and counts.
class CarSwitchProbe : public Behaviour {
    ENGINE_COMPONENT(CarSwitchProbe)
public:
    int switches = 0;
    void describe(Fields& f) override {
        Behaviour::describe(f);
        // Publishing the method under its text name lets a caller that does not know this class
        // reach it, as the handover zone does on the object named CarMain.
        f.method("change_car", &CarSwitchProbe::change_car);
    }
    void change_car() { ++switches; }
};
ENGINE_REGISTER(CarSwitchProbe);

// Every rescue zone of a level, the vehicles and the stretcher, plus a
// trolley whose child carries the "Stretcher" tag while its root does not.
const char* kScene = R"({"objects": [
  {"name": "Gameplay Script", "components": [{"class": "GamePlay_Script", "gp_1": "HUD", "gp_2": "HUD",
    "gp_3": "HUD", "level_complete": "Complete", "loading_screen": "Loading", "objective_dailoug": "Objective"}]},
  {"name": "HUD"}, {"name": "Complete", "active": false}, {"name": "Loading"}, {"name": "Objective"},
  {"name": "Level_complete", "components": [{"class": "FakeSound"}]},
  {"name": "CarMain", "components": [{"class": "CarSwitchProbe"}]},
  {"name": "Dialog", "active": false}, {"name": "Camera Button"}, {"name": "Plow Spot"},
  {"name": "Hospital Dialog", "active": false},
  {"name": "Plow", "tag": "bus", "components": [{"class": "RigidBody"}, {"class": "BoxCollider"}]},
  {"name": "Ambulance", "tag": "bus", "components": [{"class": "BoxCollider"}], "children": [
    {"name": "Body", "components": [{"class": "Animator"}]}]},
  {"name": "Stretcher", "tag": "Stretcher", "children": [{"name": "Frame", "components": [{"class": "BoxCollider"}]}]},
  {"name": "Trolley", "children": [{"name": "Bed", "tag": "Stretcher", "components": [{"class": "BoxCollider"}]}]},
  {"name": "Van", "tag": "Player", "components": [{"class": "BoxCollider"}]},
  {"name": "Barrier", "components": [{"class": "Animator"}]},
  {"name": "Main Camera", "components": [{"class": "Camera"}]},
  {"name": "Ambulance Camera", "components": [{"class": "Camera", "enabled": false}]},
  {"name": "Handover", "components": [{"class": "EnableAmbulanceScript", "SnowTruck": "Plow",
    "MainCamera": "Main Camera", "AmbulanceCamera": "Ambulance Camera", "dialog": "Dialog",
    "cameraChangeButton": "Camera Button", "Parkingspot": "Plow Spot"}]},
  {"name": "Barrier Zone", "components": [{"class": "BarrierAnimTrigger", "Barrier": "Barrier"}]},
  {"name": "Arrival", "components": [{"class": "AmbuParking"}]},
  {"name": "Hospital", "components": [{"class": "AmbulanceParkingScript", "levelCompleteDialog": "Hospital Dialog"}]},
  {"name": "Door Zone", "components": [{"class": "AmbuDoorsOpenScript", "ambu_anim": "Ambulance/Body"}]},
  {"name": "Inner Zone", "components": [{"class": "dooranimationtrigger", "ambu_anim": "Ambulance/Body"}]},
  {"name": "Closing Zone", "components": [{"class": "closeAnim", "ambu_anim": "Ambulance/Body",
    "maincamera": "Main Camera", "ambu_camera": "Ambulance Camera", "Gameplayscript": "Gameplay Script"}]}
]})";

// All parameters start at 0, so a get_bool that reads true later must come from a zone. The names
// have to match those the zones set, or the checked parameter would stay false.
AnimatorController parameters(std::initializer_list<const char*> names) {
    AnimatorController c("Test");
    for (const char* n : names) c.add_parameter({n, AnimatorParamType::boolean, 0});
    c.add_state({"Idle", ""});
    return c;
}

// A fresh level for each test, or for each turn of a loop. The pointers are borrowed from w and
// stay null when the scene has no object of that name. That happens to level in the test that
// renames the controller, so complete() must not be called there.
struct RescueLevel {
    testing_support::TestWorld w;
    GamePlay_Script* level = nullptr;
    Animator* doors = nullptr;
    Animator* barrier = nullptr;

    explicit RescueLevel(const char* json = kScene) {
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // load is reported with EXPECT and the lookups below skip what they do not find.
        EXPECT_TRUE(w->scenes().load_text(json, "rescue.json", "Level04"));
        if (GameObject* g = w->find("Gameplay Script")) level = g->get_component<GamePlay_Script>();
        if (GameObject* b = w->find("Ambulance/Body")) {
            doors = b->get_component<Animator>();
            // The scene text gives the animators no controller, so the parameters are declared
            // here, before the first frame runs.
            doors->set_controller(parameters({"IsOpen", "IsClose"}));
        }
        if (GameObject* b = w->find("Barrier")) {
            barrier = b->get_component<Animator>();
            barrier->set_controller(parameters({"Trigger"}));
        }
        w.frames(1);  // every zone has started
    }
    // The path may name a child: "Stretcher/Frame" hands over the frame's collider, while the
    // zones judge by the tag of its root. The object must exist and carry a Collider, since the
    // result is dereferenced at once.
    Collider& collider(const char* path) { return *w.object(path).get_component<Collider>(); }
    template <class Zone>
    Zone& zone(const char* path) { return *w.object(path).get_component<Zone>(); }
    template <class Zone>
    void enter(const char* zone_path, const char* who) {
        // Stands in for the physics engine, so the scene needs no overlap, and its zones have
        // neither collider nor position. No frame passes here: whatever has changed on return was
        // done inside the callback itself.
        zone<Zone>(zone_path).on_trigger_enter(collider(who));
    }
    // find_any is needed because the objects asked about are often switched off.
    bool active(const char* path) { return w->find_any(path)->active_self(); }
    // The scene turns the ambulance camera off by its component's flag and leaves its object
    // active, so the flag is what counts.
    bool camera_on(const char* path) { return w.object(path).get_component<Camera>()->enabled(); }
    bool complete() const { return level->level_complete_or_fail_event; }
    int switches() { return w.object("CarMain").get_component<CarSwitchProbe>()->switches; }
};

}  // namespace

TEST(RescueZones, OnlyTheirOwnRootTagHasAnEffect) {
    // Each zone with what it answers to, and what it must ignore: other tags,
    // and a "Stretcher"-tagged child whose root has another tag.
    RescueLevel l;
    // By root these are tagged "Stretcher", nothing and "Player", while the four zones here answer
    // to "bus".
    for (const char* who : {"Stretcher/Frame", "Trolley/Bed", "Van"}) {
        l.enter<EnableAmbulanceScript>("Handover", who);
        l.enter<BarrierAnimTrigger>("Barrier Zone", who);
        l.enter<AmbuParking>("Arrival", who);
        l.enter<AmbulanceParkingScript>("Hospital", who);
    }
    // These three zones want a root tagged "Stretcher". The bed carries that tag itself and must
    // still be ignored, because its root does not.
    for (const char* who : {"Ambulance", "Trolley/Bed", "Van"}) {
        l.enter<AmbuDoorsOpenScript>("Door Zone", who);
        l.enter<dooranimationtrigger>("Inner Zone", who);
        l.enter<closeAnim>("Closing Zone", who);
    }
    // Five seconds outlast the longest delay tested below, which is three, so a routine started by
    // mistake would have shown its effect by now.
    l.w.seconds(5);
    EXPECT_TRUE(l.active("Plow"));
    EXPECT_TRUE(l.camera_on("Main Camera"));
    EXPECT_FALSE(l.active("Dialog"));
    EXPECT_FALSE(l.barrier->get_bool("Trigger"));
    EXPECT_FALSE(l.doors->get_bool("IsOpen"));
    EXPECT_FALSE(l.doors->get_bool("IsClose"));
    EXPECT_FALSE(l.complete());
    EXPECT_EQ(l.switches(), 0);

    // The right visitors still work after the ignored ones, so for these two zones the false
    // results above come from the tag check and not from a zone that never reacts.
    l.enter<BarrierAnimTrigger>("Barrier Zone", "Ambulance");
    l.enter<AmbuDoorsOpenScript>("Door Zone", "Stretcher/Frame");
    EXPECT_TRUE(l.barrier->get_bool("Trigger"));
    EXPECT_TRUE(l.doors->get_bool("IsOpen"));
}

TEST(RescueZones, HandoverParksThePlowSwapsCamerasAndPassesDrivingAfterThreeSeconds) {
    RescueLevel l;
    l.enter<EnableAmbulanceScript>("Handover", "Plow");
    // Checks up to the first wait cover what the callback does at once. The body can still be read
    // although its object is already inactive.
    EXPECT_TRUE(l.w.object("Plow").get_component<RigidBody>()->is_kinematic());
    EXPECT_FALSE(l.active("Plow"));
    EXPECT_FALSE(l.camera_on("Main Camera"));
    EXPECT_TRUE(l.camera_on("Ambulance Camera"));
    EXPECT_TRUE(l.active("Dialog"));
    EXPECT_FALSE(l.active("Camera Button"));
    // Waits of 2.9 s and then 3.1 s in total enclose the three-second delay.
    l.w.seconds(2.9);
    EXPECT_EQ(l.switches(), 0);
    EXPECT_TRUE(l.active("Dialog"));
    l.w.seconds(0.2);
    EXPECT_EQ(l.switches(), 1);
    EXPECT_FALSE(l.active("Dialog"));
    EXPECT_FALSE(l.active("Handover"));
    EXPECT_FALSE(l.active("Plow Spot"));
    EXPECT_FALSE(l.active("Camera Button"));
}

TEST(RescueZones, ClosingZoneHidesAtOnceClosesAfterOneSecondCompletesTwoLater) {
    RescueLevel l;
    // The doors are opened first so that IsOpen has a true value to lose; otherwise the later
    // check for false would hold from the start.
    l.enter<AmbuDoorsOpenScript>("Door Zone", "Stretcher/Frame");
    l.enter<closeAnim>("Closing Zone", "Stretcher/Frame");
    // The collider belongs to the child Frame, but the zone keeps the root, so hiding it takes the
    // whole stretcher away.
    EXPECT_EQ(l.zone<closeAnim>("Closing Zone").stretcher.get(), &l.w.object("Stretcher"));
    EXPECT_FALSE(l.active("Stretcher"));  // same frame as the entry
    EXPECT_FALSE(l.camera_on("Main Camera"));
    EXPECT_TRUE(l.camera_on("Ambulance Camera"));
    // Counted from the entry, the doors are open at 0.95 s and closed at 1.05 s; the level still
    // runs at 2.95 s and is complete at 3.05 s. The two-second wait therefore begins at the
    // closing, not at the entry.
    l.w.seconds(0.95);
    EXPECT_TRUE(l.doors->get_bool("IsOpen"));
    l.w.seconds(0.1);
    EXPECT_FALSE(l.doors->get_bool("IsOpen"));
    EXPECT_TRUE(l.doors->get_bool("IsClose"));
    l.w.seconds(1.9);
    EXPECT_FALSE(l.complete());
    l.w.seconds(0.1);
    EXPECT_TRUE(l.complete());
    EXPECT_TRUE(l.active("Complete"));
}

TEST(RescueZones, InnerZoneKeepsTheStretcherInViewTwoSecondsAndDoesNotComplete) {
    RescueLevel l;
    l.enter<AmbuDoorsOpenScript>("Door Zone", "Stretcher/Frame");
    l.enter<dooranimationtrigger>("Inner Zone", "Stretcher/Frame");
    // Stretcher and doors change together here: nothing has moved at 1.95 s, and all of it has by
    // 2.05 s.
    l.w.seconds(1.95);
    EXPECT_TRUE(l.active("Stretcher"));
    EXPECT_TRUE(l.doors->get_bool("IsOpen"));
    l.w.seconds(0.1);
    EXPECT_FALSE(l.active("Stretcher"));
    EXPECT_FALSE(l.doors->get_bool("IsOpen"));
    EXPECT_TRUE(l.doors->get_bool("IsClose"));
    // This reaches about seven seconds, well past the three at which the closing zone would have
    // completed the level.
    l.w.seconds(5);
    EXPECT_FALSE(l.complete());
}

TEST(RescueZones, ArrivalsCompleteHalfASecondLaterAndOnlyTheFirstCounts) {
    for (bool with_dialog : {false, true}) {
        RescueLevel l;
        l.w->settings().set_int("already_level_unlocked", 4);
        auto arrive = [&] {
            if (with_dialog) l.enter<AmbulanceParkingScript>("Hospital", "Ambulance");
            else l.enter<AmbuParking>("Arrival", "Ambulance");
        };
        // Entries fall at 0 s and 0.2 s. The level still runs at 0.45 s, and completion by 0.55 s
        // must stem from the first entry, since the second is not due until 0.7 s.
        arrive();
        l.w.seconds(0.2);
        arrive();  // a second routine runs alongside the first
        l.w.seconds(0.25);
        EXPECT_FALSE(l.complete());
        l.w.seconds(0.1);
        EXPECT_TRUE(l.complete());
        EXPECT_EQ(l.active("Hospital Dialog"), with_dialog);
        // By about 1.55 s the second routine has also run out, so a single sound and a single
        // vibration show that it added nothing.
        l.w.seconds(1);
        EXPECT_EQ(l.w.object("Level_complete").get_component<FakeSound>()->plays, 1);
        EXPECT_EQ(l.w->device().vibrations(), 1);
        EXPECT_EQ(l.w->settings().get_int("unlockLevel", 0), 5);
    }
}

TEST(RescueZones, MissingLevelControllerOrCarMainLogsOneLineNamingTheZone) {
    std::string scene = kScene;
    // The search text includes the start of an object, so it finds the declaration and not a field
    // that refers to the name. The 9 is the length of {"name": with its trailing space; name
    // brings its own quotes. The components live on under the new name, and just the lookup by
    // name fails.
    for (const char* name : {"\"Gameplay Script\"", "\"CarMain\""})
        scene.replace(scene.find(std::string("{\"name\": ") + name), 9 + std::string(name).size(),
                      "{\"name\": \"Elsewhere\"");
    // The closing zone needs its controller at load time; this level has none.
    scene.replace(scene.find(", \"Gameplayscript\": \"Gameplay Script\""),
                  std::string(", \"Gameplayscript\": \"Gameplay Script\"").size(), "");
    RescueLevel l(scene.c_str());
    l.enter<AmbuParking>("Arrival", "Ambulance");
    l.enter<AmbulanceParkingScript>("Hospital", "Ambulance");
    // The hospital zone is entered twice; if each entry were logged, the count below would be
    // three instead of two.
    l.enter<AmbulanceParkingScript>("Hospital", "Ambulance");
    l.enter<EnableAmbulanceScript>("Handover", "Plow");
    l.w.seconds(4);
    int lines = 0;
    // Each comparison adds 0 or 1. The CarMain message does not mention the controller, so it
    // stays out of this count and is checked separately.
    for (const std::string& line : l.w.log()) lines += line.find("Gameplay Script") != std::string::npos;
    EXPECT_EQ(lines, 2) << "one for each arrival zone";
    EXPECT_TRUE(l.w.logged("AmbuParking on 'Arrival'"));
    EXPECT_TRUE(l.w.logged("AmbulanceParkingScript on 'Hospital'"));
    EXPECT_TRUE(l.w.logged("EnableAmbulanceScript on 'Handover': no object named 'CarMain'"));
    EXPECT_FALSE(l.active("Hospital Dialog"));
    EXPECT_FALSE(l.active("Handover"));  // the handover still finished
    EXPECT_FALSE(l.active("Plow Spot"));
}
