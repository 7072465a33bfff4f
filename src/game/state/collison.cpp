#include "game/state/collison.h"

#include "game/state/respawn_timers.h"
#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

ENGINE_REGISTER(collison);

namespace {
constexpr double kHideAfter = 3;     // seconds of game time from the touch to hiding
constexpr double kComeBackAfter = 7;  // seconds of game time hidden

bool gives_way_to(const engine::GameObject& root) {
    for (const char* tag : {"HeavyTruck", "horse", "Cow", "Goat", "Zebra"})
        if (root.compare_tag(tag)) return true;
    return false;
}
}  // namespace

void collison::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.routine("Wait_For_second", &collison::Wait_For_second);
    f.method("Respwan", &collison::Respwan);
}

void collison::on_trigger_enter(engine::Collider& other) {
    if (gives_way_to(other.root())) start_routine("Wait_For_second");
}

engine::Routine collison::Wait_For_second() {
    co_await engine::wait_seconds(kHideAfter);
    RespawnTimers::of(world()).activate_later(game_object(), kComeBackAfter);
    game_object().set_active(false);
}

void collison::Respwan() { game_object().set_active(true); }
