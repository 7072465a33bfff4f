#include "game/modes/animal_trigger.h"

#include "platform/anim/animation.h"
#include "platform/core/class_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

ENGINE_REGISTER(AnimalTrigger);

namespace {
constexpr double kSecondAnimalDelay = 2;  // seconds of game time before the second joystick shows

// The clip an animal plays once it stands in the truck; none for the cow.
const char* loaded_clip(const engine::GameObject& animal) {
    // Clips are found by name, so the spelling here has to match the clip on the animal; the
    // horse's idle set in joystick_rider.cpp spells "Idlle" the same way.
    if (animal.compare_tag("horse")) return "Idlle";
    if (animal.compare_tag("Goat")) return "angry1";
    if (animal.compare_tag("Zebra")) return "idleLookAround";
    return nullptr;
}
}  // namespace

void AnimalTrigger::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Truck_Back_door", Truck_Back_door);
    f.field("Truck", Truck);
    f.field("Tructor", Tructor);
    f.field("truck_rb", truck_rb);
    f.field("Tructor_rb", Tructor_rb);
    f.field("joystick_Controls", joystick_Controls);
    f.field("joystickbg_Controls", joystickbg_Controls);
    f.field("Vehical_Controls", Vehical_Controls);
    f.field("truckCamera", truckCamera);
    f.field("maincamera", maincamera);
    f.field("HorseCamera", HorseCamera);
    f.field("Animal_arrow", Animal_arrow);
    f.field("Horse", Horse);
    f.field("horse_in_truck", horse_in_truck);
    f.field("glow", glow);
    f.field("glow2", glow2);
    f.field("Horse_Joystick", Horse_Joystick);
    f.field("Hero_Horse", Hero_Horse);
    f.field("SecondAnimalInTruck", SecondAnimalInTruck);
    f.field("Gui_joystick", Gui_joystick);
    // two_animals() starts the routine by this text, so the two strings have to stay equal.
    f.routine("show_second_joystick", &AnimalTrigger::show_second_joystick);
}

void AnimalTrigger::start() {
    // With Truck unset, truck_rb keeps the value it had. release_vehicles() uses both bodies
    // without a null check, so they must be in place before an animal arrives.
    if (Truck) truck_rb = Truck->get_component<engine::RigidBody>();
    if (Tructor) Tructor_rb = Tructor->get_component<engine::RigidBody>();
}

void AnimalTrigger::on_trigger_enter(engine::Collider& other) {
    // The tag is read from the root, so a collider on a child part of the animal still counts as
    // the animal.
    engine::GameObject& arrived = other.root();
    if (world().scenes().active_name() == "Level05") two_animals(arrived);
    else one_animal(arrived);
}

// The horse's branch does not wait for the cow's: either may come first.
void AnimalTrigger::two_animals(engine::GameObject& arrived) {
    if (arrived.compare_tag("horse")) {
        Truck_Back_door->set_active(false);
        glow2->set_active(false);
        Horse_Joystick->set_active(false);
        Hero_Horse->set_active(false);
        HorseCamera->set_enabled(false);
        SecondAnimalInTruck->set_active(true);
        release_vehicles();
        truckCamera->set_enabled(true);
        Vehical_Controls->set_active(true);
    }
    if (arrived.compare_tag("Cow")) {
        glow->set_active(false);
        glow2->set_active(true);
        maincamera->set_enabled(false);
        // This camera covers the walk with the second animal; the horse's branch turns it off in
        // favour of truckCamera.
        HorseCamera->set_enabled(true);
        Horse->set_active(false);
        horse_in_truck->set_active(true);
        Gui_joystick->set_active(false);
        start_routine("show_second_joystick");
    }
}

void AnimalTrigger::one_animal(engine::GameObject& arrived) {
    // Anything else that enters, such as a vehicle, leaves the scene as it is.
    if (!arrived.compare_tag("horse") && !arrived.compare_tag("Cow") && !arrived.compare_tag("Goat") &&
        !arrived.compare_tag("Zebra"))
        return;
    Truck_Back_door->set_active(false);
    glow->set_active(false);
    Horse->set_active(false);
    horse_in_truck->set_active(true);
    joystick_Controls->set_active(false);
    joystickbg_Controls->set_active(false);
    maincamera->set_enabled(false);
    release_vehicles();
    Animal_arrow->set_active(false);
    // The cow gets a null clip and skips the lookup; an animal without an Animation component is
    // passed over too.
    if (const char* clip = loaded_clip(arrived))
        if (auto* animation = arrived.get_component<engine::Animation>()) animation->play(clip);
    truckCamera->set_enabled(true);
    Vehical_Controls->set_active(true);
}

void AnimalTrigger::release_vehicles() {
    // A kinematic body ignores forces, so until this call physics cannot push the truck or the
    // tractor.
    truck_rb->set_kinematic(false);
    Tructor_rb->set_kinematic(false);
}

engine::Routine AnimalTrigger::show_second_joystick() {
    co_await engine::wait_seconds(kSecondAnimalDelay);
    Horse_Joystick->set_active(true);
}
