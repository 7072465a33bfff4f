#pragma once
// The primary pointer: the first finger when any touches the screen,
// otherwise the left mouse button.
#include "platform/core/input.h"

namespace primary_pointer {

bool went_down(const engine::Input& input);
bool held(const engine::Input& input);
engine::Vec2 position(const engine::Input& input);

}  // namespace primary_pointer
