#pragma once
// The snow and ambulance levels: their scene names, numbers and objective
// texts, and the unlock chain that completing one advances.
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Settings;
}

namespace level_progress {

inline constexpr int kLevelCount = 19;

// "Level01".."Level19" -> 1..19; nothing for any other scene.
std::optional<int> level_number(std::string_view scene);
// 1..19 -> "Level01".."Level19".
std::string level_scene(int number);
// The objective text of a level scene; nothing for other scenes.
std::optional<std::string> objective_text(std::string_view scene);
// Completing `scene`: writes "unlockLevel" then "already_level_unlocked" when
// the stored progress allows it. Returns whether anything was written.
bool advance_unlock_chain(engine::Settings& settings, std::string_view scene);
// The highest level the level selection opens: "unlockLevel" clamped to
// 1..19 (Level01 is always open, whatever is stored).
int highest_open_level(const engine::Settings& settings);

}  // namespace level_progress
