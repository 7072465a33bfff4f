#pragma once
// Small things many behaviours do with scene objects: play the sound of a
// named sound object, set the text a widget shows, switch a list of objects.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace engine {
class CarController;
class Component;
class GameObject;
class World;
}

namespace scene_helpers {

// Plays the audio source of the active object with that name ("Button",
// "Level_complete", ...). A missing object plays nothing; `who` logs that once.
void play_named_sound(engine::World& world, std::string_view object_name, const engine::Component* who = nullptr);
// The active object of that name, or null with one log line from `who`.
engine::GameObject* find_named(engine::World& world, std::string_view object_name, const engine::Component& who);
// Plays the audio source on this object.
void play_sound(engine::GameObject& object);
// The first object in `root`'s tree, in scene order (root first, then each
// child's tree in turn), for which `match` holds; null when none does.
engine::GameObject* find_in_tree(engine::GameObject& root, const std::function<bool(engine::GameObject&)>& match);
// Sets the text of the text widget on this object; false when it has none.
bool set_text(engine::GameObject& object, const std::string& text);
std::string text_of(engine::GameObject& object);
// The vehicle (an object tagged "bus" with a car controller) nearest `here`
// within `within` metres seen from above, or null.
engine::CarController* nearest_vehicle(engine::World& world, engine::Vec3 here, float within,
                                       std::string_view tag = "bus");
// Shows a HUD line with that text: the object's own text widget, or else the
// first text below it; null text hides the line.
void show_line(engine::GameObject& line, const std::string* text);

}  // namespace scene_helpers
