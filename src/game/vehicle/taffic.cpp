/*
 * Counts down by a fixed step per frame and, when the count drops below zero, places one randomly
 * chosen car at the spawn point. The pace therefore follows the frame rate, not the clock.
 */
#include "game/vehicle/taffic.h"

#include "platform/core/class_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

ENGINE_REGISTER(Taffic);

void Taffic::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("traffic", traffic);
    f.field("seconds", seconds);
    f.field("OFFTime", OFFTime);
    f.field("notinitialze", notinitialze);
    f.field("r", r);
    f.field("spawn_point", spawn_point);
    f.method("notcondition", &Taffic::notcondition_bound);
}

void Taffic::start() { traffic = spawn("traffic2"); }

void Taffic::update() {
    if (seconds >= 0) {
        seconds -= OFFTime;
        return;
    }
    // Reset before the permission check, so a blocked turn waits out a whole new countdown.
    seconds = 2;
    if (!notinitialze) return;
    r = world().random().range(0, 2);
    traffic = spawn(r == 0 ? "traffic0" : "traffic1");
}

int Taffic::notcondition(int allowed) {
    // True permits spawning, despite the name.
    notinitialze = allowed != 0;
    return allowed;
}

void Taffic::on_trigger_enter(engine::Collider&) { world().destroy(game_object()); }

engine::GameObject* Taffic::spawn(const char* resource) {
    // Pooled: a car that left is taken back, as new, so a spawn allocates nothing.
    engine::GameObject* car = world().scenes().instantiate_pooled(resource);
    if (!car || !spawn_point) return car;
    engine::Transform& at = spawn_point->transform();
    engine::Transform& t = car->transform();
    // The car's local pose is read as an offset: local (0,0,5) at an unrotated, unscaled point
    // (10,0,0) lands at (10,0,5).
    t.set_position(at.transform_point(t.local_position()));
    t.set_rotation(at.rotation() * t.local_rotation());
    return car;
}
