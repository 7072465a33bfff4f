/*
 * Pins the start values of the global game state and which of them a reset brings back. These
 * values are static and outlive a single test, so each test restores them before reading.
 */
#include <gtest/gtest.h>

#include "game/state/shared_mode_flags.h"
#include "game/state/static_variables.h"

TEST(StaticVariables, StartValuesAndResetValues) {
    StaticVariables::restore_start_values();
    EXPECT_TRUE(StaticVariables::soundsEnabled);
    EXPECT_FALSE(StaticVariables::game_Pause);
    EXPECT_FLOAT_EQ(StaticVariables::mHealth, 100);
    EXPECT_EQ(StaticVariables::gameMode, 2);
    EXPECT_FLOAT_EQ(StaticVariables::timeFloat, 60);
    EXPECT_EQ(StaticVariables::TigerID, 1);
    EXPECT_TRUE(StaticVariables::iseffects && StaticVariables::isSound && StaticVariables::issetting);
    EXPECT_EQ(StaticVariables::score, 0);

    // The values are moved away from their defaults first, since a reset that did nothing would
    // otherwise go unnoticed.
    StaticVariables::CrocodileHealth = StaticVariables::isDeathAppear = true;
    StaticVariables::TigerAttack = StaticVariables::game_Pause = true;
    StaticVariables::NoofAnimalsDied = 4;
    StaticVariables::timeFloat = 3;
    StaticVariables::mHealth = 10;
    StaticVariables::score = 77;  // not part of the reset
    StaticVariables::resetValues();
    EXPECT_FALSE(StaticVariables::CrocodileHealth || StaticVariables::isDeathAppear ||
                 StaticVariables::TigerAttack || StaticVariables::game_Pause);
    EXPECT_EQ(StaticVariables::NoofAnimalsDied, 0);
    EXPECT_FLOAT_EQ(StaticVariables::timeFloat, 60);
    EXPECT_FLOAT_EQ(StaticVariables::mHealth, 100);
    EXPECT_EQ(StaticVariables::score, 77);
    // The reset leaves the score at 77, so the full restore is needed to keep it from reaching
    // later tests.
    StaticVariables::restore_start_values();
}

TEST(SharedModeFlags, StartValues) {
    // Other code in the same process may have changed these flags, so the test does not rely on
    // their initial state.
    mode_flags::restore_start_values();
    EXPECT_FALSE(mode_flags::GameManager::next);
    EXPECT_FALSE(mode_flags::GameManager::timerbool);
    EXPECT_EQ(mode_flags::MainMenu::carIndex, 0);
    EXPECT_FLOAT_EQ(mode_flags::LapScript::i, 0);
    EXPECT_FLOAT_EQ(mode_flags::CarDriftPoints::replayed, 0);
    EXPECT_FALSE(mode_flags::BoxCollidorScript::boxbool);
}
