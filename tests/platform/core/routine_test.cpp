/*
 * Drives coroutines owned by a Behaviour through a TestWorld and checks when they run, resume and
 * end. Runner's routines note their progress in events; a test starts them, steps the world by
 * frames or seconds, then compares the notes and the world's count of live routines. A started
 * routine runs at once up to its first wait and moves on as the world is stepped. Ticker keeps no
 * notes and serves to count allocations.
 */
#include <gtest/gtest.h>

#include "platform/core/class_registry.h"
#include "support/alloc_counter.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

class Runner : public Behaviour {
    ENGINE_COMPONENT(Runner)
public:
    std::vector<std::string> events;
    // tag is taken by value because a coroutine keeps its parameters in its own frame; a reference
    // would dangle once the caller's temporary string is gone and the wait is still pending.
    Routine waits(std::string tag, double s) {
        events.push_back(tag + " begin");
        co_await wait_seconds(s);
        events.push_back(tag + " end");
    }
    Routine real_wait(double s) {
        co_await wait_real_seconds(s);
        events.push_back("real end");
    }
    Routine frames(int n) {
        for (int i = 0; i < n; ++i) {
            events.push_back("frame " + std::to_string(i));
            co_await next_frame();
        }
    }
    // The child is a routine of its own: it starts within the parent's start, counts in
    // routine_count beside the parent, and the parent resumes after it ends.
    Routine parent() {
        events.push_back("parent begin");
        co_await waits("child", 0.5);
        events.push_back("parent end");
    }
    Routine thrower() {
        co_await next_frame();
        throw std::runtime_error("boom");
    }
    Routine pause_for(float s) { co_await waits("named", s); }
    // The name given here is what send_message and start_routine look up; their argument arrives
    // as s.
    void describe(Fields& f) override {
        Behaviour::describe(f);
        f.routine("pause_for", &Runner::pause_for);
    }
    bool gate = false;
    Routine until_gate() {
        co_await wait_until([this] { return gate; });
        events.push_back("gate open");
    }
    Routine until_throws() {
        co_await wait_until([]() -> bool { throw std::runtime_error("bad condition"); });
        events.push_back("never");
    }
    Routine self_stop() {
        events.push_back("before");
        // Stopping from inside does not cut the running step short: the body goes on to the next
        // co_await and is not resumed there, so "after" must not appear.
        stop_all_routines();
        co_await next_frame();
        events.push_back("after");
    }
};
ENGINE_REGISTER(Runner);

}  // namespace

TEST(Routines, RunAtOnceUntilTheFirstWaitAndResumeOnTime) {
    TestWorld w;
    auto& r = w->create_object("R").add_component<Runner>();
    r.start_routine(r.waits("a", 1.0), "a");
    EXPECT_EQ(r.events, (std::vector<std::string>{"a begin"}));
    w.seconds(0.95);
    EXPECT_EQ(r.events.size(), 1u);
    w.seconds(0.1);
    EXPECT_EQ(r.events.back(), "a end");
    EXPECT_EQ(w->routine_count(), 0u);
}

TEST(Routines, GameTimeWaitsFreezeUnderTheClockScaleRealTimeOnesDoNot) {
    TestWorld w;
    auto& r = w->create_object("R").add_component<Runner>();
    // At this scale 10 real seconds are one millionth of a game second, far short of the 0.5 the
    // first routine waits for.
    w->set_time_scale(1e-7f);
    r.start_routine(r.waits("game", 0.5));
    r.start_routine(r.real_wait(0.5));
    w.seconds(10);
    EXPECT_EQ(r.events, (std::vector<std::string>{"game begin", "real end"}));
    w->set_time_scale(1);
    w.seconds(0.6);
    EXPECT_EQ(r.events.back(), "game end");
}

TEST(Routines, SeveralRunsStopByNameStopAllAndStopWithTheObject) {
    TestWorld w;
    GameObject& o = w->create_object("R");
    auto& r = o.add_component<Runner>();
    r.start_routine(r.waits("x1", 1), "x");
    r.start_routine(r.waits("x2", 1), "x");
    r.start_routine(r.waits("y", 1), "y");
    EXPECT_EQ(w->routine_count(), 3u);
    // One name may cover several runs: this ends both x routines while y plays on.
    r.stop_routine("x");
    w.seconds(1.1);
    EXPECT_EQ(r.events.back(), "y end");
    EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "x1 end"), 0);

    r.start_routine(r.frames(100));
    r.start_routine(r.waits("z", 1));
    r.stop_all_routines();
    w.frames(5);
    EXPECT_EQ(w->routine_count(), 0u);

    r.start_routine(r.frames(100));
    o.set_active(false);
    w.frames(3);
    EXPECT_EQ(w->routine_count(), 0u);
    // An inactive object starts no routine.
    EXPECT_EQ(r.start_routine(r.frames(3)), 0u);
}

TEST(Routines, NextFrameAwaitedRoutinesErrorsAndSelfStop) {
    TestWorld w;
    auto& r = w->create_object("R").add_component<Runner>();
    // Frame 0 is noted during the start, so one stepped frame makes two notes. The three further
    // frames let the loop finish before events is cleared.
    r.start_routine(r.frames(3));
    w.frames(1);
    EXPECT_EQ(r.events, (std::vector<std::string>{"frame 0", "frame 1"}));
    w.frames(3);
    r.events.clear();

    r.start_routine(r.parent());
    EXPECT_EQ(r.events, (std::vector<std::string>{"parent begin", "child begin"}));
    w.seconds(0.6);
    EXPECT_EQ(r.events.back(), "parent end");

    r.start_routine(r.thrower(), "thrower");
    w.frames(2);
    EXPECT_TRUE(w.logged("boom"));
    EXPECT_EQ(w->routine_count(), 0u);

    r.events.clear();
    r.start_routine(r.self_stop());
    w.frames(2);
    EXPECT_EQ(r.events, (std::vector<std::string>{"before"}));
}

TEST(Routines, AConditionWaitResumesTheFrameItHoldsAndAThrowingOneIsLoggedOnce) {
    TestWorld w;
    auto& r = w->create_object("R").add_component<Runner>();
    // This one resumes on the first frame where its condition holds. The other's condition throws
    // when tested, which neither ends its wait nor fills the log, so one routine is left at the
    // end.
    r.start_routine(r.until_gate());
    r.start_routine(r.until_throws());
    w.frames(5);
    EXPECT_TRUE(r.events.empty());
    r.gate = true;
    w.frames(1);
    EXPECT_EQ(r.events, (std::vector<std::string>{"gate open"}));
    w.frames(3);
    EXPECT_EQ(r.events.size(), 1u);  // the throwing one keeps waiting, quietly
    EXPECT_EQ(std::count_if(w.log().begin(), w.log().end(),
                            [](const std::string& l) { return l.find("bad condition") != std::string::npos; }),
              1);
    EXPECT_EQ(w->routine_count(), 1u);
}

// A parent awaiting a child, on an object that goes: neither runs again, and
// another object's routine is untouched.
TEST(Routines, DestroyingTheOwnerDropsItsRoutinesChildrenIncluded) {
    TestWorld w;
    GameObject& doomed = w->create_object("Doomed");
    auto& gone = doomed.add_component<Runner>();
    auto& kept = w->create_object("Kept").add_component<Runner>();
    gone.start_routine(gone.parent());
    kept.start_routine(kept.waits("kept", 0.5));
    // Three: the parent, the child it awaits, and the other object's routine. Once destroy has run
    // and a frame has passed, doomed and gone must not be used.
    EXPECT_EQ(w->routine_count(), 3u);
    w->destroy(doomed);
    w.frames(1);
    EXPECT_EQ(w->routine_count(), 1u);
    w.seconds(0.6);
    EXPECT_EQ(kept.events.back(), "kept end");
    EXPECT_EQ(w->routine_count(), 0u);
}

namespace {
// Holds just a counter, since a list of notes like Runner's would allocate by itself and spoil the
// count.
class Ticker : public Behaviour {
    ENGINE_COMPONENT(Ticker)
public:
    int ticks = 0;
    Routine tick() {
        co_await wait_seconds(1);
        ++ticks;
    }
};
ENGINE_REGISTER(Ticker);
}  // namespace

TEST(Routines, ARoutineRestartedEverySecondReusesItsMemory) {
    TestWorld w;
    auto& t = w->create_object("Zone").add_component<Ticker>();
    w.frames(1);
    // A run waits 1 second and gets 1.1, so it has ended before the next one starts and its memory
    // can be used again. Three warm-up runs and five counted ones make 8 ticks.
    for (int i = 0; i < 3; ++i) {  // warm up: the pools fill once
        t.start_routine(t.tick(), "tick");
        w.seconds(1.1);
    }
    testing_support::start_counting_allocations();
    for (int i = 0; i < 5; ++i) {
        t.start_routine(t.tick(), "tick");
        w.seconds(1.1);
    }
    EXPECT_EQ(testing_support::stop_counting_allocations(), 0);
    EXPECT_EQ(t.ticks, 8);
}

TEST(Routines, AMessageNamingARoutineStartsItWithItsArgument) {
    TestWorld w;
    GameObject& o = w->create_object("R");
    auto& r = o.add_component<Runner>();
    EXPECT_EQ(w->send_message(o, "pause_for", 0.5f), 1);
    EXPECT_EQ(r.events, (std::vector<std::string>{"named begin"}));
    w.seconds(0.45);
    EXPECT_EQ(r.events.size(), 1u);
    w.seconds(0.1);
    EXPECT_EQ(r.events.back(), "named end");
    r.start_routine("pause_for", 0.25f);  // and by name from code
    w.seconds(0.3);
    EXPECT_EQ(r.events.size(), 4u);
    EXPECT_EQ(w->send_message(o, "no_such_routine"), 0);
}
