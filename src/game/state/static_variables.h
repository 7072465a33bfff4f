#pragma once
// Process-wide values of the animal game and the rider; not stored, they
// start with these values at every process start.

class StaticVariables {
public:
    static inline bool soundsEnabled = true;
    static inline bool game_Pause = false;
    static inline bool isTouchPressed = false;
    static inline float mHealth = 100;
    static inline int gameMode = 2;
    static inline float timeFloat = 60;
    static inline int TigerID = 1;
    static inline bool iseffects = true;
    static inline bool isSound = true;
    static inline bool issetting = true;

    static inline bool isHorseMoving = false;
    static inline int mScore = 0;
    static inline bool TigerAttack = false;
    static inline bool isDeathAppear = false;
    static inline bool CrocodileHealth = false;
    static inline bool isJumpButton = false;
    static inline bool hurdlecrossed = false;
    static inline bool hurdleTouched = false;
    static inline int score = 0;
    static inline bool isGameOver = false;
    static inline int currentLevel = 0;
    static inline float xpos = 0;
    static inline float ypos = 0;
    static inline float zpos = 0;
    static inline int HorseSelect = 0;
    static inline int NoofAnimalsDied = 0;
    static inline bool isAttackAppear = false;

    static void resetValues();
    // Every value back to its process-start value (tests start each case fresh).
    static void restore_start_values();
};
