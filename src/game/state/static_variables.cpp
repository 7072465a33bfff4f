/*
 * Offers two resets of the same process-wide values: a partial one and a complete one. The
 * defaults appear both here and in the header and must be kept equal.
 */
#include "game/state/static_variables.h"

// Leaves scores, sound switches, currentLevel and the selections as they were.
void StaticVariables::resetValues() {
    CrocodileHealth = false;
    isDeathAppear = false;
    TigerAttack = false;
    game_Pause = false;
    NoofAnimalsDied = 0;
    timeFloat = 60;
    mHealth = 100;
}

void StaticVariables::restore_start_values() {
    soundsEnabled = true;
    game_Pause = false;
    isTouchPressed = false;
    mHealth = 100;
    gameMode = 2;
    timeFloat = 60;
    TigerID = 1;
    iseffects = isSound = issetting = true;
    isHorseMoving = false;
    mScore = 0;
    TigerAttack = isDeathAppear = CrocodileHealth = isJumpButton = false;
    hurdlecrossed = hurdleTouched = false;
    score = 0;
    isGameOver = false;
    currentLevel = 0;
    xpos = ypos = zpos = 0;
    HorseSelect = 0;
    NoofAnimalsDied = 0;
    isAttackAppear = false;
}
