/*
 * Keeps one holder object per scene and runs each wait as a coroutine on it, so a wait keeps going
 * while the object it will wake is inactive.
 */
#include "game/state/respawn_timers.h"

#include "platform/core/class_registry.h"
#include "platform/core/world.h"

ENGINE_REGISTER(RespawnTimers);

namespace {
constexpr const char* kHolder = "Respawn Timers";
}

RespawnTimers& RespawnTimers::of(engine::World& world) {
    engine::GameObject* holder = world.find(kHolder);
    if (auto* timers = holder ? holder->get_component<RespawnTimers>() : nullptr) return *timers;
    return world.create_object(kHolder).add_component<RespawnTimers>();
}

namespace {
constexpr double kRecheck = 0.5;  // seconds of game time between looks while the way is not clear
}

void RespawnTimers::activate_later(engine::GameObject& object, double seconds, Clear clear) {
    start_routine(activate_after(&object, seconds, std::move(clear)), "activate_after");
}

engine::Routine RespawnTimers::activate_after(engine::Ref<engine::GameObject> object, double seconds, Clear clear) {
    // After the first wait `clear` is polled: with 3 seconds and a way that clears at 3.7, the
    // looks at 3 and 3.5 fail and the one at 4 activates.
    co_await engine::wait_seconds(seconds);
    while (object && clear && !clear()) co_await engine::wait_seconds(kRecheck);
    if (object) object->set_active(true);
}
