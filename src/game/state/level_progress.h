#pragma once
// A game's levels: their scene names and numbers, objective texts, and the
// unlock chain that completing one advances. The snow game's table is built
// in; a sibling game lists its own objectives in its build.json:
//   "levels": {"objectives": ["Walk the cow into the truck.", ...]}
// one text a level, "Level01" first.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/system.h"

namespace engine {
class Content;
class Settings;
class World;
struct JsonValue;
}  // namespace engine

namespace level_progress {

inline constexpr int kLevelCount = 19;  // the snow game's

// 1..99 -> "Level01".."Level99".
std::string level_scene(int number);

class LevelTable {
public:
    explicit LevelTable(std::vector<std::string> objectives);
    static const LevelTable& snow();
    // The "levels" member of a build.json; nothing, with `error` naming the
    // line and what was expected, when it is not a list of 1..99 texts.
    static std::optional<LevelTable> from_build(const engine::JsonValue& levels, std::string& error);

    int count() const { return static_cast<int>(objectives_.size()); }
    // "Level01".."LevelNN" -> 1..count; nothing for any other scene.
    std::optional<int> level_number(std::string_view scene) const;
    // The objective text of a level scene; nothing for other scenes.
    std::optional<std::string> objective_text(std::string_view scene) const;
    // Completing `scene`: writes "unlockLevel" then "already_level_unlocked" when
    // the stored progress allows it. Returns whether anything was written.
    bool advance_unlock_chain(engine::Settings& settings, std::string_view scene) const;
    // The highest level the level selection opens: "unlockLevel" clamped to
    // 1..count (Level01 is always open, whatever is stored).
    int highest_open_level(const engine::Settings& settings) const;

private:
    std::vector<std::string> objectives_;
};

// The running game's table, read once from its build.json; the snow game's
// when the game lists none (or lists a broken one, reported once).
const LevelTable& levels_of(engine::World& world);
// What --check-content reports about a game's "levels"; empty when sound.
std::string check_levels(engine::Content& content);

// The snow game's table, for callers that know they run it.
std::optional<int> level_number(std::string_view scene);
std::optional<std::string> objective_text(std::string_view scene);
bool advance_unlock_chain(engine::Settings& settings, std::string_view scene);
int highest_open_level(const engine::Settings& settings);

}  // namespace level_progress
