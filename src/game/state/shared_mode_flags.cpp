/*
 * Puts the flags shared between the sibling modes back to their declared initial values. They are
 * static and outlive scene loads, so a flag added to the header needs a line here too.
 */
#include "game/state/shared_mode_flags.h"

namespace mode_flags {

void restore_start_values() {
    GameManagerScript::next = false;
    GameManager::next = false;
    GameManager::timerbool = false;
    MainMenu::carIndex = 0;
    LapScript::i = 0;
    LapScript::min = LapScript::sec = LapScript::milliSec = 0;
    LapScript::locks1 = LapScript::locks2 = LapScript::locks3 = LapScript::locks4 = false;
    LapScript::next = false;
    CarDriftPoints::replayed = 0;
    CarDriftPoints::hitCheck = false;
    BoxCollidorScript::boxbool = false;
}

}  // namespace mode_flags
