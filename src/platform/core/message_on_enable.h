#pragma once
// Scene glue: when its object becomes active, sends a message to another
// object ("Shake" to the level camera when the snow block appears), the way
// a button's binding calls a method when it is clicked.
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace engine {

class MessageOnEnable : public Behaviour {
    ENGINE_COMPONENT(MessageOnEnable)
public:
    Ref<GameObject> target;  // the object whose behaviours hear the message
    std::string message;     // a bound method of one of them

    void describe(Fields& f) override;
    void on_enable() override;
};

}  // namespace engine
