#pragma once
// An obstacle that gives way: touched by the truck or a walked animal, it
// hides three seconds later and comes back seven seconds after hiding; if the
// truck or an animal still stands in its place then, it comes back once they
// have gone (a solid appearing round the truck would trap it).
#include "platform/core/behaviour.h"

class collison : public engine::Behaviour {
    ENGINE_COMPONENT(collison)
public:
    void describe(engine::Fields& f) override;
    void on_trigger_enter(engine::Collider& other) override;
    engine::Routine Wait_For_second();
    // Brings the obstacle back. A hidden object runs no routines of its own,
    // so the wait is kept by the scene's RespawnTimers.
    void Respwan();

private:
    bool way_clear() const;
};
