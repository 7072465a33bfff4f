#pragma once
// Facts the sibling modes pass to one another across scene loads. Each group
// carries the name of the class that owns the flag; those classes refer to
// these (static references), so every reader and writer shares one variable.
// None is stored and no scene load resets them.

namespace mode_flags {

struct GameManagerScript {
    static inline bool next = false;  // left a level of the level-table game with "next"
};

struct GameManager {
    static inline bool next = false;       // left a level of the ten-level game with "next"; never cleared
    static inline bool timerbool = false;  // the lap countdown may run
};

struct MainMenu {
    static inline int carIndex = 0;  // car chosen in the ten-level game: 0, 1 or 2
};

struct LapScript {
    static inline float i = 0;  // passes through the finish zone
    static inline float min = 0, sec = 0, milliSec = 0;  // the lap countdown
    static inline bool locks1 = false, locks2 = false, locks3 = false, locks4 = false;  // tracks won
    static inline bool next = false;  // left a won race with "next"
};

struct CarDriftPoints {
    static inline float replayed = 0;  // drift level, 1 to 3 while a drift track runs
    static inline bool hitCheck = false;  // the car crashed during the current drift
};

struct BoxCollidorScript {
    static inline bool boxbool = false;  // the lap gate was passed
};

// Back to the process-start values (tests start each case fresh).
void restore_start_values();

}  // namespace mode_flags
