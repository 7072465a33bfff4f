#pragma once
// Waits that must outlive the object they wake: an object made inactive runs
// no routines, so the obstacles that come back hand their wait to this one,
// kept on a scene object of its own ("Respawn Timers", made when first needed
// and gone with the scene).
#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class RespawnTimers : public engine::Behaviour {
    ENGINE_COMPONENT(RespawnTimers)
public:
    static RespawnTimers& of(engine::World& world);
    using Clear = std::function<bool()>;
    // Makes `object` active again after `seconds` of game time, unless it is
    // destroyed first; while `clear` says the way is not clear, it waits on.
    void activate_later(engine::GameObject& object, double seconds, Clear clear = {});

private:
    engine::Routine activate_after(engine::Ref<engine::GameObject> object, double seconds, Clear clear);
};
