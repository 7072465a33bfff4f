/*
 * Checks how finishing a level unlocks the next one, and how level numbers, scene names and
 * objective texts map to each other. The free functions use a built-in set of 19 levels; a
 * LevelTable read from JSON applies the same rules to its own count. A completion is compared with
 * already_level_unlocked and, if it matches, writes the new number to both settings, while the
 * level selection reads unlockLevel alone.
 */
#include <gtest/gtest.h>

#include "game/state/level_progress.h"
#include "platform/core/json_doc.h"
#include "platform/core/settings.h"

TEST(UnlockChain, AdvancesOnlyFromTheStoredValue) {
    struct Case {
        int stored;  // -1: key missing
        const char* completed;
        int written;  // -1: nothing written
    };
    // A missing key counts as 1, so Level01 advances and Level02 does not. Replaying an earlier
    // level, or finishing one beyond the stored number, writes nothing. Level19 is the last: 19
    // stays 19, yet this still counts as a write. A scene without a level number never matches.
    const Case cases[] = {
        {-1, "Level01", 2}, {2, "Level02", 3}, {-1, "Level02", -1}, {5, "Level03", -1},
        {5, "Level05", 6},  {19, "Level19", 19}, {18, "Level19", -1}, {18, "Level18", 19},
        {1, "Level01", 2},  {3, "Level01", -1}, {4, "MainMenu", -1},
    };
    for (const Case& c : cases) {
        engine::Settings s;
        if (c.stored >= 0) s.set_int("already_level_unlocked", c.stored);
        const bool wrote = level_progress::advance_unlock_chain(s, c.completed);
        EXPECT_EQ(wrote, c.written >= 0) << c.completed << " from " << c.stored;
        if (c.written >= 0) {
            EXPECT_EQ(s.get_int("unlockLevel"), c.written);
            EXPECT_EQ(s.get_int("already_level_unlocked"), c.written);
        } else {
            // Only unlockLevel can show that nothing was written, because the test itself may have
            // stored the other key.
            EXPECT_FALSE(s.has_key("unlockLevel"));
        }
    }
}

TEST(UnlockChain, OpenLevelsStayInRange) {
    // Values below 1 open level 1 and values above 19 open 19, so a damaged setting cannot point
    // outside the levels.
    for (auto [stored, open] : {std::pair{-5, 1}, {0, 1}, {1, 1}, {7, 7}, {19, 19}, {2000000, 19}}) {
        engine::Settings s;
        s.set_int("unlockLevel", stored);
        EXPECT_EQ(level_progress::highest_open_level(s), open) << stored;
    }
    EXPECT_EQ(level_progress::highest_open_level(engine::Settings{}), 1);
}

TEST(Levels, NamesNumbersAndObjectives) {
    EXPECT_EQ(level_progress::level_scene(7), "Level07");
    EXPECT_EQ(level_progress::level_number("Level19"), 19);
    EXPECT_FALSE(level_progress::level_number("Level20"));
    EXPECT_EQ(*level_progress::objective_text("Level01"), "Clear the snow from the road.");
    EXPECT_EQ(*level_progress::objective_text("Level17"), *level_progress::objective_text("Level09"));
    EXPECT_FALSE(level_progress::objective_text("LevelSelection"));
}

namespace {
// Fills error and returns nothing both for bad JSON and for a refused table. The text must contain
// "levels", since the lookup result is used without a check. The parsed document ends with this
// call, so the table must not point into it.
std::optional<level_progress::LevelTable> table_from(std::string_view json, std::string& error) {
    engine::JsonValue doc;
    engine::JsonError parse_error;
    if (!engine::parse_json(json, doc, parse_error)) {
        error = parse_error.message;
        return std::nullopt;
    }
    return level_progress::LevelTable::from_build(*doc.find("levels"), error);
}
}  // namespace

// A sibling game's own table: its count ends the chain and the selection, and
// its texts are the objectives; broken tables are refused with the line.
TEST(Levels, AGameListsItsOwnObjectives) {
    std::string error;
    const auto table = table_from(R"({"levels": {"objectives": ["Walk the cow.", "Load the horse.", "Drive home."]}})", error);
    ASSERT_TRUE(table) << error;
    EXPECT_EQ(table->count(), 3);
    EXPECT_EQ(*table->objective_text("Level02"), "Load the horse.");
    EXPECT_FALSE(table->level_number("Level04"));
    engine::Settings s;
    s.set_int("already_level_unlocked", 3);
    EXPECT_TRUE(table->advance_unlock_chain(s, "Level03"));
    EXPECT_EQ(s.get_int("unlockLevel"), 3);  // no level after the last
    // A number saved under a longer list is cut to this table's three levels.
    s.set_int("unlockLevel", 19);
    EXPECT_EQ(table->highest_open_level(s), 3);

    struct Bad {
        const char* json;
        const char* says;
    };
    const Bad bad[] = {
        {R"({"levels": {}})", "line 1: levels.objectives: expected a list"},
        {R"({"levels": {"objectives": []}})", "expected 1 to 99 texts, found 0"},
        {"{\"levels\":\n {\"objectives\": [\"a\", 2]}}", "line 2: levels.objectives: expected a text, found number"},
    };
    for (const Bad& b : bad) {
        // Emptied so that a message from the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(table_from(b.json, error)) << b.json;
        EXPECT_NE(error.find(b.says), std::string::npos) << error;
    }
}
