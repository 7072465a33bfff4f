#pragma once
// What the rescue zones share: the object that entered, by its root, and
// reaching the level controller by name.
#include <string_view>

namespace engine {
class Collider;
class Component;
class GameObject;
}

namespace rescue_zone {

constexpr double kArrivalDelay = 0.5;  // seconds of game time from arrival to completion

// The topmost ancestor of the entering collider's object, and its tag test.
engine::GameObject& root_of(engine::Collider& other);
bool root_tagged(engine::Collider& other, std::string_view tag);

// Completes the level through the controller on "Gameplay Script". False,
// with one log line naming `zone`, when there is none.
bool complete_level(engine::Component& zone);

}  // namespace rescue_zone
