#include "game/rescue/parking.h"

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

ENGINE_REGISTER(Parking);

bool Parking::Isparked = false;

void Parking::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Totaltime", Totaltime);
    f.field("StartDetection", StartDetection);
}

void Parking::start() { Isparked = false; }

// The collider's own object counts here, not its root.
void Parking::on_trigger_enter(engine::Collider& other) {
    if (other.game_object().compare_tag("GameOver")) StartDetection = true;
}

void Parking::update() {
    if (!StartDetection) return;
    if (Totaltime > 0) Totaltime -= world().time().delta_time;
    else fire();
}

void Parking::fire() {
    Isparked = true;
    StartDetection = false;
    // Nothing in this game answers the message; it is sent for scenes that do.
    if (engine::GameObject* gameplay = world().find_with_tag("GamePlay"))
        world().send_message(*gameplay, "SetGameOverWithCrash", 1);
    else if (world().first_report(*this, "no GamePlay"))
        engine::Log::warning("Parking on '" + game_object().path() + "': no object tagged 'GamePlay' to tell");
}
