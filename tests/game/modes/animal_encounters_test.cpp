/*
 * Drives a loading zone and a road crossing through small JSON scenes and checks what they switch
 * on, off or release. Each fixture loads its scene under a level name and runs one frame, after
 * which the tests call on_trigger_enter themselves with a named object's collider, so no body has
 * to move into a zone. Results are read back from active flags, cameras, kinematic flags and the
 * level script. Timed effects are checked by advancing the world to just before and just after the
 * moment they are due.
 */
#include <gtest/gtest.h>

#include "game/modes/animal_trigger.h"
#include "game/modes/animalcollision.h"
#include "game/state/gameplay_script.h"
#include "platform/anim/animation.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_text.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Spliced into both scenes as the first entries of the object array. It ends in a comma, so at
// least one more object must follow it.
const char* kLevelController = R"(
  {"name": "Gameplay Script", "components": [{"class": "GamePlay_Script", "gp_1": "HUD", "gp_2": "HUD",
    "gp_3": "HUD", "level_complete": "Complete", "level_fail": "Fail", "loading_screen": "Loading",
    "objective_dailoug": "Objective"}]},
  {"name": "HUD"}, {"name": "Complete", "active": false}, {"name": "Fail", "active": false}, {"name": "Loading"},
  {"name": "Objective"},)";

// The starting state is the opposite of a finished loading: truck and tractor kinematic, truck
// camera and driving buttons off, back door on. The cow's collider sits on the untagged child
// Legs, so its tag has to be found through the parent, while the horse and the goat carry tag and
// collider together. The zone's Horse field names the Cow object, and Hero_Horse names the Horse.
std::string truck_scene() {
    return std::string(R"({"objects": [)") + kLevelController + R"(
  {"name": "Truck", "tag": "HeavyTruck", "components": [{"class": "RigidBody", "is_kinematic": true}, {"class": "BoxCollider"}],
   "children": [{"name": "Back Door"}, {"name": "Cow In Truck", "active": false}, {"name": "Horse In Truck", "active": false}]},
  {"name": "Tractor", "components": [{"class": "RigidBody", "is_kinematic": true}, {"class": "BoxCollider"}]},
  {"name": "Cow", "tag": "Cow", "children": [{"name": "Legs", "components": [{"class": "BoxCollider"}]}]},
  {"name": "Horse", "tag": "horse", "components": [{"class": "BoxCollider"}]},
  {"name": "Goat", "tag": "Goat", "components": [{"class": "BoxCollider"},
    {"class": "Animation", "play_automatically": false}]},
  {"name": "Dog", "components": [{"class": "BoxCollider"}]},
  {"name": "Joystick"}, {"name": "Joystick BG"}, {"name": "Horse Joystick", "active": false},
  {"name": "Driving Buttons", "active": false}, {"name": "Animal Arrow"},
  {"name": "Glow"}, {"name": "Glow2", "active": false},
  {"name": "Main Camera", "components": [{"class": "Camera"}]},
  {"name": "Truck Camera", "components": [{"class": "Camera", "enabled": false}]},
  {"name": "Horse Camera", "components": [{"class": "Camera", "enabled": false}]},
  {"name": "Load Zone", "components": [{"class": "AnimalTrigger", "Truck_Back_door": "Truck/Back Door",
    "Truck": "Truck", "Tructor": "Tractor", "joystick_Controls": "Joystick", "joystickbg_Controls": "Joystick BG",
    "Vehical_Controls": "Driving Buttons", "truckCamera": "Truck Camera", "maincamera": "Main Camera",
    "HorseCamera": "Horse Camera", "Animal_arrow": "Animal Arrow", "Horse": "Cow", "horse_in_truck": "Truck/Cow In Truck",
    "glow": "Glow", "glow2": "Glow2", "Horse_Joystick": "Horse Joystick", "Hero_Horse": "Horse",
    "SecondAnimalInTruck": "Truck/Horse In Truck", "Gui_joystick": "Joystick"}]}
]})";
}

struct Loading {
    testing_support::TestWorld w;
    explicit Loading(const char* scene) {
        const std::string json = truck_scene();
        EXPECT_TRUE(w->scenes().load_text(json, "load.json", scene));
        w.frames(1);
        // The scene gives the goat an Animation without clips, so the clip the test asks about is
        // added by hand. With play_automatically false, a playing clip means that something asked
        // for it.
        w.object("Goat").get_component<Animation>()->add_clip(AnimationClip{"angry1", 1.0f});
    }
    // The named object must carry the collider itself, since the pointer is dereferenced:
    // "Cow/Legs" works where "Cow" would not.
    void arrive(const char* who) {
        w.object("Load Zone").get_component<AnimalTrigger>()->on_trigger_enter(*w.object(who).get_component<Collider>());
    }
    bool on(const char* path) { return w.object(path).active_self(); }
    bool camera(const char* path) { return w.object(path).get_component<Camera>()->enabled(); }
    bool released(const char* path) { return !w.object(path).get_component<RigidBody>()->is_kinematic(); }
    // Needs all four conditions, so a false result says that at least one is missing, not that
    // nothing has changed.
    bool driving() {
        return on("Driving Buttons") && camera("Truck Camera") && released("Truck") && released("Tractor");
    }
};

}  // namespace

TEST(AnimalTrigger, AnAnimalLoadedHandsTheTruckToThePlayer) {
    for (const char* who : {"Cow/Legs", "Horse", "Goat"}) {
        Loading l("Level03");
        // The dog has no tag. Sending it first also shows that a refused entry does not use the
        // zone up for the animal that follows.
        l.arrive("Dog");
        EXPECT_FALSE(l.driving()) << "other tags do nothing";
        EXPECT_TRUE(l.on("Truck/Back Door"));
        l.arrive(who);
        EXPECT_TRUE(l.driving()) << who;
        EXPECT_FALSE(l.on("Truck/Back Door"));
        // Expected for the horse and the goat too, because the zone's Horse field points at Cow
        // whichever animal enters.
        EXPECT_FALSE(l.on("Cow")) << "the walked animal goes";
        EXPECT_TRUE(l.on("Truck/Cow In Truck"));
        EXPECT_FALSE(l.on("Joystick"));
        EXPECT_FALSE(l.on("Joystick BG"));
        EXPECT_FALSE(l.on("Animal Arrow"));
        EXPECT_FALSE(l.camera("Main Camera"));
        const bool goat = std::string(who) == "Goat";
        EXPECT_EQ(l.w.object("Goat").get_component<Animation>()->is_playing("angry1"), goat) << who;
    }
}

// "Level05" loads the cow, then walks the horse in; the horse may also come
// first, and its branch alone unlocks the driving.
TEST(AnimalTrigger, Level05LoadsTwoAnimalsInEitherOrder) {
    Loading cow_first("Level05");
    cow_first.arrive("Cow/Legs");
    EXPECT_FALSE(cow_first.on("Glow"));
    EXPECT_TRUE(cow_first.on("Glow2"));
    EXPECT_TRUE(cow_first.camera("Horse Camera"));
    EXPECT_FALSE(cow_first.camera("Main Camera"));
    EXPECT_TRUE(cow_first.on("Truck/Cow In Truck"));
    EXPECT_FALSE(cow_first.on("Joystick"));
    EXPECT_FALSE(cow_first.driving());
    // 1.9 s is short of the two-second delay and the next 0.2 s reaches 2.1 s, so the two checks
    // pin the delay between them.
    cow_first.w.seconds(1.9);
    EXPECT_FALSE(cow_first.on("Horse Joystick"));
    cow_first.w.seconds(0.2);
    EXPECT_TRUE(cow_first.on("Horse Joystick")) << "two seconds after the cow";
    cow_first.arrive("Horse");
    EXPECT_TRUE(cow_first.driving());
    EXPECT_FALSE(cow_first.camera("Horse Camera"));
    EXPECT_TRUE(cow_first.on("Truck/Horse In Truck"));

    // A second world in which no cow was loaded: the horse's entry must release the truck without
    // the glow swap or the two-second wait.
    Loading horse_first("Level05");
    horse_first.arrive("Horse");
    EXPECT_TRUE(horse_first.driving());
    EXPECT_TRUE(horse_first.on("Truck/Horse In Truck"));
    EXPECT_FALSE(horse_first.on("Truck/Cow In Truck"));
    EXPECT_TRUE(horse_first.on("Glow")) << "the cow's stage has not run";
}

namespace {

// The calf is its own root and holds the tag, the sheep is tagged under an untagged Herd, and the
// tractor's collider is on an untagged Bumper below a tagged root. The fence has no tag at all.
std::string crossing_scene() {
    return std::string(R"({"objects": [)") + kLevelController + R"(
  {"name": "Warning", "active": false, "children": [{"name": "Text", "components": [{"class": "UiText",
    "text": "Watch the traffic!"}]}]},
  {"name": "Crossing", "components": [{"class": "Animalcollision", "gameplayscript": "Gameplay Script",
    "text": "Warning", "waring_text": {"object": "Warning/Text", "component": "UiText"}}]},
  {"name": "Tractor", "tag": "Vehical", "children": [{"name": "Bumper", "components": [{"class": "BoxCollider"}]}]},
  {"name": "Calf", "tag": "Animal", "components": [{"class": "BoxCollider"}]},
  {"name": "Herd", "children": [{"name": "Sheep", "tag": "Animal", "components": [{"class": "BoxCollider"}]}]},
  {"name": "Fence", "components": [{"class": "BoxCollider"}]}
]})";
}

struct Crossing {
    testing_support::TestWorld w;
    GamePlay_Script* level = nullptr;
    Crossing() {
        EXPECT_TRUE(w->scenes().load_text(crossing_scene(), "crossing.json", "Level07"));
        level = w.object("Gameplay Script").get_component<GamePlay_Script>();
        w.frames(1);
    }
    void hit(const char* who) {
        w.object("Crossing").get_component<Animalcollision>()->on_trigger_enter(*w.object(who).get_component<Collider>());
    }
    bool failed() const { return level->level_complete_or_fail_event; }
    bool warning() { return w.object("Warning").active_self(); }
    std::string text() { return w.object("Warning/Text").get_component<UiText>()->text; }
};

}  // namespace

TEST(Animalcollision, AnAnimalInTheZoneFailsAtOnce) {
    for (const char* who : {"Calf", "Herd/Sheep"}) {  // its own tag, or its root's
        Crossing c;
        c.hit("Fence");
        EXPECT_FALSE(c.failed());
        // No frame runs between the hit and the check, so the failure has to be set inside the
        // trigger call, unlike the delayed failure for vehicles.
        c.hit(who);
        EXPECT_TRUE(c.failed()) << who;
    }
}

TEST(Animalcollision, TheFirstVehicleHitWarnsAndLaterOnesFailFiveSecondsOn) {
    Crossing c;
    c.hit("Tractor/Bumper");
    EXPECT_TRUE(c.warning());
    EXPECT_EQ(c.text(), "Watch the traffic!") << "the scene's own warning first";
    c.w.seconds(5.1);
    EXPECT_FALSE(c.warning());
    EXPECT_FALSE(c.failed());

    c.hit("Tractor/Bumper");
    EXPECT_EQ(c.text(), "You crashed again !!!");
    EXPECT_TRUE(c.warning());
    // Counted from the second hit, the third lands at 2 s, the next two checks fall at 4.9 s and
    // 5.1 s, and the last at 8.1 s, past the third hit's own deadline at 7 s.
    c.w.seconds(2);
    c.hit("Tractor/Bumper");  // a third hit starts its own wait
    EXPECT_EQ(c.w.object("Crossing").get_component<Animalcollision>()->count, 3);
    c.w.seconds(2.9);
    EXPECT_FALSE(c.failed());
    c.w.seconds(0.2);
    EXPECT_TRUE(c.failed()) << "five seconds after the second hit";
    EXPECT_FALSE(c.warning());
    c.w.seconds(3);
    // Two waits have run out by now, so a single vibration shows that the failure took effect
    // once.
    EXPECT_EQ(c.w->device().vibrations(), 1) << "the third hit's fail changes nothing";
}
