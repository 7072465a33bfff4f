/*
 * Registers both fakes so scene JSON can create them by class name.
 */
#include "game/support/fakes.h"

#include "platform/core/class_registry.h"

ENGINE_REGISTER(FakeText);
ENGINE_REGISTER(FakeSound);
