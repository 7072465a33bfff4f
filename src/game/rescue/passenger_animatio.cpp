/*
 * Registers a component that adds no fields or behaviour of its own.
 */
#include "game/rescue/passenger_animatio.h"

#include "platform/core/class_registry.h"

ENGINE_REGISTER(PassengerAnimatio);
