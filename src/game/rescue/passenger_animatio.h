#pragma once
// Kept for scenes that carry it; it does nothing.
#include "platform/core/behaviour.h"

class PassengerAnimatio : public engine::Behaviour {
    ENGINE_COMPONENT(PassengerAnimatio)
public:
    void describe(engine::Fields& f) override { Behaviour::describe(f); }
};
