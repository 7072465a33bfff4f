// The order of hooks inside a frame and what a message sent from a hook sees,
// as docs/ARCHITECTURE.md describes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/class_registry.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

std::vector<std::string> g_seen;

class FrameOrderProbe : public Behaviour {
    ENGINE_COMPONENT(FrameOrderProbe)
public:
    int pokes = 0;
    void describe(Fields& f) override {
        Behaviour::describe(f);
        f.method("poke", &FrameOrderProbe::poke);
    }
    void start() override {
        note("start");
        start_routine(Waits());
    }
    void fixed_update() override { note("fixed"); }
    void update() override { note("update"); }
    void late_update() override { note("late"); }
    void poke() { ++pokes; }
    Routine Waits() {
        for (;;) {
            co_await next_frame();
            note("routine");
        }
    }
    void note(const char* hook) { g_seen.push_back(game_object().name() + ":" + hook); }
};
ENGINE_REGISTER(FrameOrderProbe);

}  // namespace

class FrameOrderTest : public ::testing::Test {
protected:
    void SetUp() override { g_seen.clear(); }
    TestWorld w;
};

// A frame with a fixed step: fixed_update first (before start, for one enabled
// since the last frame), then start and update, then routines, then late_update.
TEST_F(FrameOrderTest, FixedStepsComeFirstAndRoutinesSitBetweenUpdateAndLateUpdate) {
    w->create_object("A").add_component<FrameOrderProbe>();
    const float step = w->time().fixed_delta_time;
    w.frames(1, step);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"A:fixed", "A:start", "A:update", "A:late"}));
    g_seen.clear();
    w.frames(1, step);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"A:fixed", "A:update", "A:routine", "A:late"}));
    g_seen.clear();
    w.frames(1, step / 2);  // too short for a step
    EXPECT_EQ(g_seen, (std::vector<std::string>{"A:update", "A:routine", "A:late"}));
}

// A message is delivered before send_message returns, to every component of
// that one object, whether or not it is active or enabled.
TEST_F(FrameOrderTest, MessagesArriveAtOnceEvenOnInactiveObjectsAndDisabledComponents) {
    struct Case {
        const char* what;
        bool object_active, component_enabled;
    };
    for (const Case c : {Case{"active", true, true}, Case{"inactive object", false, true},
                         Case{"disabled component", true, false}}) {
        SCOPED_TRACE(c.what);
        GameObject& o = w->create_object(c.what);
        GameObject& child = w->create_object("Child", &o);
        auto& probe = o.add_component<FrameOrderProbe>();
        auto& child_probe = child.add_component<FrameOrderProbe>();
        probe.set_enabled(c.component_enabled);
        o.set_active(c.object_active);
        EXPECT_EQ(w->send_message(o, "poke"), 1);
        EXPECT_EQ(probe.pokes, 1);
        EXPECT_EQ(child_probe.pokes, 0);  // children are not told
    }
}
