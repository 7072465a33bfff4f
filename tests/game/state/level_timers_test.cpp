/*
 * Runs the game's timers through simulated time and checks what they show and when they end. Two
 * count minutes and seconds down, one shrinks a bar in steps until a fail panel opens, and one is
 * a stopwatch with pauses and a repeating tick. Most checks come in pairs, just before and just
 * after the moment of change, because time moves in whole frames. The stopwatch tests that count
 * frames use a frame length that floats add up exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/state/gameplay_script.h"
#include "game/state/level_timer_script.h"
#include "game/state/timer.h"
#include "game/state/timer_format.h"
#include "game/state/timer_script.h"
#include "game/state/timerscript.h"
#include "game/support/fakes.h"
#include "platform/core/settings.h"
#include "support/log_capture.h"
#include "support/test_world.h"

using testing_support::TestWorld;

namespace {

// A timed level: the level controller with its panels and sounds, and a
// read-out widget.
const char* kTimedLevel = R"({"objects": [
  {"name": "Gameplay Script", "components": [{"class": "GamePlay_Script",
    "objective_dailoug": "Objective", "gp_1": "GP", "gp_2": "GP", "gp_3": "GP", "loading_screen": "Loading",
    "pause_dailoug": "Pause", "level_fail": "Fail", "level_complete": "Complete"}]},
  {"name": "Objective", "active": false}, {"name": "Loading"}, {"name": "Pause", "active": false},
  {"name": "Fail", "active": false}, {"name": "Complete", "active": false},
  {"name": "GP", "components": [{"class": "FakeSound"}]},
  {"name": "Level_fail", "components": [{"class": "FakeSound"}]},
  {"name": "Clock", "components": [{"class": "FakeText"}]},
  {"name": "Countdown", "components": [{"class": "Timerscript", "min": %MIN%, "timeleft": %SEC%,
    "timer": "Clock", "Gameplay_script": "Gameplay Script"}]}
]})";

struct TimedLevel {
    TestWorld w;
    // Both values are pasted into the JSON as they are, so they must be valid numbers in text
    // form.
    TimedLevel(const char* min, const char* sec) {
        std::string json = kTimedLevel;
        // Both markers are five characters long, which is the length replaced. Each is searched
        // for separately because the first replacement shifts the text behind it. If a marker were
        // gone from the scene, replace would throw.
        json.replace(json.find("%MIN%"), 5, min);
        json.replace(json.find("%SEC%"), 5, sec);
        EXPECT_TRUE(w->scenes().load_text(json, "level.json", "Level09"));
    }
    std::string shown() { return w.object("Clock").get_component<FakeText>()->text; }
    bool failed() { return w.object("Fail").active_self(); }
    int fail_sounds() { return w.object("Level_fail").get_component<FakeSound>()->plays; }
};

}  // namespace

TEST(TimerFormat, SecondsRoundHalfToEvenWithTwoDigitsMinutesPlain) {
    // Halves go to the even neighbour: 0.5 gives 00, while 1.5 and 2.5 both give 02. 59.6 gives 60
    // with no carry into the minutes, so a clock may read 0:60.
    const std::pair<float, const char*> two[] = {
        {0.5f, "00"}, {1.5f, "02"}, {2.5f, "02"}, {7.4f, "07"}, {59.6f, "60"}, {0.2f, "00"}, {-1.f, "-01"}};
    for (auto [v, text] : two) EXPECT_EQ(timer_format::two_digits(v), text) << v;
    const std::pair<float, const char*> plain[] = {{1, "1"}, {1.5f, "1.5"}, {0, "0"}, {60, "60"}, {12.25f, "12.25"}};
    for (auto [v, text] : plain) EXPECT_EQ(timer_format::plain(v), text) << v;
}

TEST(Timerscript, OneMinuteAndAHalfSecondRollsOverToSixtyThenFailsOnceAMinuteLater) {
    TimedLevel level("1", "1.5");
    // The minute is used up when the seconds fall below about 1, not at zero: 1.5 - 0.45 = 1.05
    // still reads 1:01, and at 0.95 the clock has already turned to 0:60.
    level.w.seconds(0.45);
    EXPECT_EQ(level.shown(), "1:01");
    level.w.seconds(0.1);
    EXPECT_EQ(level.shown(), "0:60");
    level.w.seconds(30);
    EXPECT_EQ(level.shown(), "0:30");
    // The seconds went back to 60 about 0.5 s after the start, so 59.4 s later some 0.6 s are left
    // and the level goes on. Another 0.2 s leaves 0.4 s, which is under half a second and fails
    // it.
    level.w.seconds(29.35);  // 59.9 s after the start
    EXPECT_FALSE(level.failed());
    level.w.seconds(0.2);
    EXPECT_TRUE(level.failed());
    EXPECT_EQ(level.shown(), "0:00");
    level.w.seconds(5);  // the frozen clock keeps it there; later fail calls do nothing
    EXPECT_EQ(level.fail_sounds(), 1);
    EXPECT_EQ(level.shown(), "0:00");
}

TEST(Timerscript, NoMinutesLeftFailsWhenUnderHalfASecond) {
    TimedLevel level("0", "3");
    // 3 - 2.45 leaves 0.55 s, which rounds to 01 and has not failed; 0.1 s later 0.45 s are left.
    level.w.seconds(2.45);
    EXPECT_FALSE(level.failed());
    EXPECT_EQ(level.shown(), "0:01");
    level.w.seconds(0.1);
    EXPECT_TRUE(level.failed());
}

TEST(Timerscript, WithoutALevelControllerCountsDownAndWarns) {
    LogCapture log;
    TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "Clock", "components": [{"class": "FakeText"}]},
      {"name": "Countdown", "components": [{"class": "Timerscript", "min": 0, "timeleft": 1, "timer": "Clock"}]}]})"));
    // With nothing to fail, the count runs on below zero: 1 - 2 = -1, shown as -01. A single
    // warning is allowed, however many frames pass after the end.
    w.seconds(2);
    EXPECT_EQ(w.object("Clock").get_component<FakeText>()->text, "0:-01");
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST(LevelTimerScript, QuarterStepsOpenTheFailPanelAfterThreeSeconds) {
    TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "Bar", "scale": [1, 0.5, 2]}, {"name": "Fail", "active": false},
      {"name": "Clock", "components": [{"class": "LevelTimerScript", "bar": "Bar", "decValue": 0.25,
        "gameFailDialog": "Fail"}]}]})"));
    // The countdown does not run until it is told to.
    w.object("Clock").get_component<LevelTimerScript>()->StartTimer();
    auto bar = [&] { return w.object("Bar").transform().local_scale(); };
    // The checks fall at 1.02, 2.02, 2.98 and 3.02 s, so each whole second takes 0.25 off the
    // width. The third step opens the panel while a quarter of the bar is still left.
    const std::pair<double, float> steps[] = {{1.02, 0.75f}, {1, 0.5f}, {0.96, 0.5f}, {0.04, 0.25f}};
    for (auto [seconds, x] : steps) {
        w.seconds(seconds);
        EXPECT_FLOAT_EQ(bar().x, x);
        EXPECT_EQ(w.object("Fail").active_self(), x == 0.25f);
    }
    w.seconds(3);
    EXPECT_FLOAT_EQ(bar().x, 0.25f);  // the countdown has ended
    EXPECT_FLOAT_EQ(bar().y, 0.5f);
    EXPECT_FLOAT_EQ(bar().z, 2);
}

TEST(Timer_Script, StartsFromTheSelectedLevelsRowAndStopsBelowZero) {
    TestWorld w;
    // Levels are counted from 1, so level 2 takes the second entry of each list: 1 minute and 1.5
    // seconds.
    w->settings().set_int("LevelSelected", 2);
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "Clock", "components": [{"class": "FakeText"}]},
      {"name": "Countdown", "components": [{"class": "Timer_Script", "timer": "Clock",
        "mint": [3, 1], "seco": [0, 1.5]}]}]})"));
    auto* t = w.object("Countdown").get_component<Timer_Script>();
    w.frames(1);
    EXPECT_FLOAT_EQ(t->min, 1);
    EXPECT_FLOAT_EQ(t->sec, 1.5f);  // not started: nothing counts
    EXPECT_TRUE(w.logged("gameStart false"));
    // From here the flag is still down at 1.6 + 58.9 = 60.5 s and up at 60.7 s.
    t->gameStart = true;
    w.seconds(1.6);
    EXPECT_FLOAT_EQ(t->min, 0);
    EXPECT_EQ(w.object("Clock").get_component<FakeText>()->text, "0:59");
    w.seconds(58.9);
    EXPECT_FALSE(t->levelFailBool);
    w.seconds(0.2);
    EXPECT_TRUE(t->levelFailBool);
    EXPECT_TRUE(t->stopTimer);
    // Taken after the stop and compared a second later, to show that the count is frozen and does
    // not sink further.
    const float stopped = t->sec;
    w.seconds(1);
    EXPECT_FLOAT_EQ(t->sec, stopped);
}

TEST(Timer_Script, ALevelOutsideTheTablesWarnsAndStartsAtZero) {
    // The lists have two rows for levels 1 and 2, so 0 and 3 are the nearest numbers outside on
    // either side.
    for (int level : {0, 3}) {
        LogCapture log;
        TestWorld w;
        w->settings().set_int("LevelSelected", level);
        ASSERT_TRUE(w.load(R"({"objects": [{"name": "Countdown", "components": [{"class": "Timer_Script",
          "mint": [3, 1], "seco": [0, 1.5]}]}]})"));
        w.frames(1);
        EXPECT_FLOAT_EQ(w.object("Countdown").get_component<Timer_Script>()->min, 0);
        EXPECT_EQ(log.warnings.size(), 1u) << level;
    }
}

namespace {
// A 64th of a second: frame sums stay exact, so a tick a frame late shows.
constexpr float kExactFrame = 1.0f / 64;

// The interval of 0.125 s is exactly 8 of the 1/64 s frames, which lets the tests name the frame
// of each tick.
struct Watch {
    TestWorld w;
    Timer* t = nullptr;
    Watch() {
        EXPECT_TRUE(w.load(R"({"objects": [{"name": "Watch", "components": [{"class": "Timer", "timeDelay": 0.125}]}]})"));
        t = w.object("Watch").get_component<Timer>();
    }
    void frames(int n) { w.frames(n, kExactFrame); }
    // The frames of the next `n` on which Toggle ticks, counted from 1.
    std::vector<int> ticks(int n) {
        std::vector<int> at;
        for (int i = 1; i <= n; ++i) {
            // Toggle is asked once after each frame. A tick starts the next interval, so an extra
            // call elsewhere could take a tick that this list should hold.
            frames(1);
            if (t->Toggle()) at.push_back(i);
        }
        return at;
    }
};
}  // namespace

// The watch starts on its first frame; Toggle ticks on the frame the running
// time since the last tick reaches the interval, never a frame later.
TEST(Timer, ToggleTicksOnTheFrameTheIntervalIsReached) {
    Watch watch;
    // Frame 1 starts the watch at zero, so the first 8 frames of running time are complete on
    // frame 9. Stopping at 41, itself a tick, leaves no part of an interval over, which is why the
    // ticks after the resume fall on 8 and 16.
    EXPECT_EQ(watch.ticks(41), (std::vector<int>{9, 17, 25, 33, 41}));
    EXPECT_TRUE(watch.t->isStarted);
    watch.t->pause();
    EXPECT_EQ(watch.ticks(20), std::vector<int>{});  // nothing ticks while paused
    watch.t->resume();
    EXPECT_EQ(watch.ticks(16), (std::vector<int>{8, 16}));  // the pause counts for nothing
}

// Paused time adds up over any number of pauses; a second pause while paused
// keeps the first one's start, and a resume while running changes nothing.
TEST(Timer, EveryPauseIsLeftOutOfTheElapsedTime) {
    Watch watch;
    Timer& t = *watch.t;
    watch.frames(1);  // started: elapsed 0
    struct Step {
        const char* what;
        // Null for the row that only lets time run.
        void (Timer::*call)();
        int frames;
        float elapsed;  // s, after the frames
    };
    // 16 running frames add 0.25 s and paused ones add nothing. If the repeated pause replaced the
    // start of the first, its 16 frames would count as running time, and the next row would read
    // 1.125 instead of 0.875.
    const Step steps[] = {
        {"runs", nullptr, 32, 0.5f},
        {"first pause", &Timer::pause, 16, 0.5f},
        {"resumed", &Timer::resume, 16, 0.75f},
        {"second pause", &Timer::pause, 16, 0.75f},
        {"paused again while paused", &Timer::pause, 16, 0.75f},
        {"resumed", &Timer::resume, 8, 0.875f},
        {"resumed while running", &Timer::resume, 8, 1.0f},
    };
    for (const Step& s : steps) {
        if (s.call) (t.*s.call)();
        watch.frames(s.frames);
        EXPECT_FLOAT_EQ(t.GetElapsedSeconds(), s.elapsed) << s.what;
    }
    EXPECT_EQ(t.GetElapsedTime(), 1);
}

TEST(Timer, DecrementMovesTheStartBackAndPastTheSceneStartResets) {
    TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "Watch", "components": [{"class": "Timer"}]}]})"));
    auto* t = w.object("Watch").get_component<Timer>();
    w.seconds(2);
    t->Start();  // counting from 2 s
    w.seconds(1);
    // The start moves from 2 s back to 0.5 s, so at 3 s the watch shows 2.5 s. The tolerance is
    // there because ordinary frames do not add up exactly.
    t->Decrement(1.5f);
    EXPECT_NEAR(t->GetElapsedSeconds(), 2.5f, 1e-3);
    // 0.5 - 5 is below zero, so the watch is reset and no longer counts as started, instead of
    // showing more time than the scene has run.
    t->Decrement(5);  // the start would lie before the scene began
    EXPECT_FLOAT_EQ(t->GetElapsedSeconds(), 0);
    EXPECT_FALSE(t->isStarted);
    w.seconds(1);
    t->Increment(3);  // a start in the future resets as well
    EXPECT_FLOAT_EQ(t->GetElapsedSeconds(), 0);
}
