/*
 * Ties level scene names to their objective texts and moves the stored unlock number on when a
 * level is completed. Each world gets one LevelTable, read from the levels entry of build.json or,
 * failing that, taken from the built-in snow list; levels_of hands it out. The table's length
 * decides which scene names count as levels and where the unlock chain ends. The free functions at
 * the end use the built-in list whatever build.json holds.
 */
#include "game/state/level_progress.h"

#include <algorithm>
#include <cstdio>

#include "game/state/stored_keys.h"
#include "platform/core/content.h"
#include "platform/core/json_doc.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"

namespace level_progress {

namespace {
constexpr int kMostLevels = 99;  // two digits in the scene names

// Position is the level number: the first text belongs to Level01 and the nineteenth to Level19. A
// text put in the middle shifts those after it, and the length of the list sets the number of
// levels.
std::vector<std::string> snow_objectives() {
    return {
        "Clear the snow from the road.",
        "Plow the snow from road by driving the Tructor.",
        "Time to clear the snow using your ATV.",
        "Clear the thick snow on way to the hospital and drive the ambulance to pick patient.",
        "Now take the patient to the hospital.",
        "Plow the snow from the garden with the help of the ATV.",
        "Clear the thick snow that has blocked the road.",
        "Clear the snow from two adjacent road patches by the Tructor.",
        "Quicky clear thick snow to make way for ambulance.",
        "Carefully drive the patient to city hospital.",
        "Clear downtown road from blocking snow.",
        "Use ATV to plow snow from community garden.",
        "Carefully drive the patient to downtown hospital",
        "Thick snow has blocked the road for ambulance. Clear it.",
        "Use Tructor to make way for traffic.",
        "Clear thick snow on downtown passage.",
        "Quicky clear thick snow to make way for ambulance.",
        "Use ATV to plow snow from community garden.",
        "Carefully drive the patient to downtown hospital",
    };
}

// Null covers both a document that could not be had and one without a levels entry. Callers treat
// the two alike.
const engine::JsonValue* build_levels(engine::Content& content, std::string& error) {
    const engine::JsonValue* doc = content.document(content.dir() / "build.json", error);
    return doc ? doc->find("levels") : nullptr;
}

// The table a world's game runs on, made when first asked for.
class GameLevels : public engine::System {
public:
    explicit GameLevels(engine::World& world) : engine::System(world), table_(read(world)) {}
    const LevelTable& table() const { return table_; }

private:
    static LevelTable read(engine::World& world) {
        engine::Content* content = world.scenes().content();
        if (!content) return LevelTable::snow();
        std::string error;
        const engine::JsonValue* levels = build_levels(*content, error);
        if (!levels) return LevelTable::snow();
        if (auto table = LevelTable::from_build(*levels, error)) return *table;
        // Only a levels entry that is present but malformed is logged; the returns above fall back
        // quietly. In either case the game goes on with the built-in list.
        engine::Log::error((content->dir() / "build.json").string() + ": " + error);
        return LevelTable::snow();
    }

    LevelTable table_;
};
}  // namespace

// Pads to the two digits that level_number insists on: 4 gives Level04. From 100 up the name would
// be too long for level_number to accept.
std::string level_scene(int number) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Level%02d", number);
    return buf;
}

LevelTable::LevelTable(std::vector<std::string> objectives) : objectives_(std::move(objectives)) {}

const LevelTable& LevelTable::snow() {
    static const LevelTable table(snow_objectives());
    return table;
}

std::optional<LevelTable> LevelTable::from_build(const engine::JsonValue& levels, std::string& error) {
    const engine::JsonValue* objectives = levels.find("objectives");
    // Errors give the line of the objectives entry, or of levels when there is none, even if the
    // wrong text stands further down the list.
    const int line = objectives ? objectives->line : levels.line;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(line) + ": levels.objectives: " + what;
        return std::nullopt;
    };
    if (!objectives || !objectives->is_array()) return fail("expected a list of objective texts");
    const size_t n = objectives->items.size();
    if (n == 0 || n > kMostLevels) return fail("expected 1 to 99 texts, found " + std::to_string(n));
    std::vector<std::string> texts;
    for (const engine::JsonValue& text : objectives->items) {
        if (!text.is_string()) return fail("expected a text, found " + std::string(text.type_name()));
        texts.push_back(text.string);
    }
    return LevelTable(std::move(texts));
}

std::optional<int> LevelTable::level_number(std::string_view scene) const {
    // "LevelNN", two digits, within the table.
    if (scene.size() != 7 || scene.substr(0, 5) != "Level") return std::nullopt;
    const char a = scene[5], b = scene[6];
    if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
    const int n = (a - '0') * 10 + (b - '0');
    // Two digits alone are not enough: Level00 is refused, and so is Level20 in a table of 19.
    // Callers can therefore use n - 1 as an index unchecked.
    if (n < 1 || n > count()) return std::nullopt;
    return n;
}

std::optional<std::string> LevelTable::objective_text(std::string_view scene) const {
    const auto n = level_number(scene);
    if (!n) return std::nullopt;
    return objectives_[static_cast<size_t>(*n - 1)];
}

// The chain moves only when the completed level is the furthest one reached, so a replay cannot
// pull it back. Completing Level03 with 3 stored writes 4 under both keys; with 5 stored it writes
// nothing and returns false.
bool LevelTable::advance_unlock_chain(engine::Settings& settings, std::string_view scene) const {
    const auto n = level_number(scene);
    if (!n) return false;
    int reached, next;
    if (*n == 1) {
        // A missing key reads as 1 here, so a new player can start the chain. The other branches
        // read it as 0, which equals no level number they handle.
        reached = settings.get_int(stored_keys::already_level_unlocked, 1);
        if (reached != 1) return false;
        next = count() > 1 ? 2 : 1;
    } else if (*n < count()) {
        reached = settings.get_int(stored_keys::already_level_unlocked, 0);
        if (reached != *n) return false;
        next = *n + 1;
    } else {
        // Here *n equals count(), so completing the last level again stores the same number and
        // still returns true.
        reached = settings.get_int(stored_keys::already_level_unlocked, 0);
        if (reached != count()) return false;
        next = count();  // there is no level after the last
    }
    settings.set_int(stored_keys::unlockLevel, next);
    settings.set_int(stored_keys::already_level_unlocked, next);
    return true;
}

int LevelTable::highest_open_level(const engine::Settings& settings) const {
    // The stored number may not fit this table: 19 stored with 5 levels gives 5, and 0 gives 1.
    // std::clamp needs count() to be at least 1, which from_build ensures by refusing an empty
    // list.
    return std::clamp(settings.get_int(stored_keys::unlockLevel, 1), 1, count());
}

const LevelTable& levels_of(engine::World& world) { return world.system<GameLevels>().table(); }

std::string check_levels(engine::Content& content) {
    std::string error;
    const engine::JsonValue* levels = build_levels(content, error);
    // An empty answer means no complaint: there was no levels entry to check, or from_build
    // accepted it.
    if (!levels || LevelTable::from_build(*levels, error)) return {};
    return (content.dir() / "build.json").string() + ": " + error;
}

std::optional<int> level_number(std::string_view scene) { return LevelTable::snow().level_number(scene); }
std::optional<std::string> objective_text(std::string_view scene) { return LevelTable::snow().objective_text(scene); }
bool advance_unlock_chain(engine::Settings& settings, std::string_view scene) {
    return LevelTable::snow().advance_unlock_chain(settings, scene);
}
int highest_open_level(const engine::Settings& settings) { return LevelTable::snow().highest_open_level(settings); }

}  // namespace level_progress
