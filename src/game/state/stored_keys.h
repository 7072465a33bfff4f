#pragma once
// Every key the game keeps in the stored settings, in one place. Keys built
// from a prefix and a number append the plain decimal number ("lockint1").
#include <string>

namespace stored_keys {

// Snow and ambulance levels.
inline constexpr const char* unlockLevel = "unlockLevel";
inline constexpr const char* already_level_unlocked = "already_level_unlocked";

// Level flow of the sibling modes.
inline constexpr const char* LevelSelected = "LevelSelected";
inline constexpr const char* LevelInfo = "LevelInfo";
inline constexpr const char* IntroPanel = "IntroPanel";
inline constexpr const char* lockint = "lockint";
inline constexpr const char* unlockLevelInt = "unlockLevelInt";

// Vehicle selection and the follow camera.
inline constexpr const char* car1 = "car1";
inline constexpr const char* selected_car = "selected_car";
inline constexpr const char* trailer = "trailer";
inline constexpr const char* steer = "steer";
inline constexpr const char* engine = "engine";
inline constexpr const char* carscore = "carscore";
inline constexpr const char* fourwheeldrive = "fourwheeldrive";
inline constexpr const char* level = "level";

// Characters and sound.
inline constexpr const char* PlayerSelected = "PlayerSelected";
inline constexpr const char* UnlockPlayers = "UnlockPlayers";
inline constexpr const char* sound = "sound";

// Ad placement rotation.
inline constexpr const char* once = "once";
inline constexpr const char* canHitApi = "canHitApi";
inline constexpr const char* mainMenu = "mainMenu";
inline constexpr const char* gamePlay = "gamePlay";
inline constexpr const char* pause = "pause";
inline constexpr const char* levelSelection = "levelSelection";
inline constexpr const char* skipFirstMainMenu = "skipFirstMainMenu";
inline constexpr const char* skipFirstGamePlay = "skipFirstGamePlay";
inline constexpr const char* skipFirstPause = "skipFirstPause";
inline constexpr const char* skipFirstLevelSelection = "skipFirstLevelSelection";

inline std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace stored_keys
