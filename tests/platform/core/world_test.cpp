/*
 * Pins down how a world runs its objects: the order in which hooks fire, what lookups return, when
 * destruction takes effect, how messages reach bound methods and how the clock drives fixed steps.
 * Behaviours append "object:hook" strings to one global log, and tests advance a TestWorld by
 * frames or seconds, then compare the log with an exact list. Order is therefore part of what is
 * checked, and a test clears the log after its setup when just the later calls matter. Some
 * behaviours change the world from inside a hook, to test changes made in the middle of a pass.
 */
#include <gtest/gtest.h>

#include "platform/core/class_registry.h"
#include "support/alloc_counter.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

std::vector<std::string> g_calls;

// Records every hook it receives as "name:hook".
class Probe : public Behaviour {
    ENGINE_COMPONENT(Probe)
public:
    int counter = 0;
    Ref<GameObject> target;
    void describe(Fields& f) override {
        Behaviour::describe(f);
        f.field("counter", counter);
        f.field("target", target);
        // These strings are the names send_message looks up, so they must match the ones the tests
        // send.
        f.method("bump", &Probe::bump);
        f.method("add", &Probe::add);
        f.method("poke_target", &Probe::poke_target);
        f.routine("Tick", &Probe::Tick);
    }
    void awake() override { note("awake"); }
    void on_enable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void late_update() override { note("late"); }
    // Counted instead of logged, so the exact call lists don't depend on how many fixed steps fall
    // into a frame.
    void fixed_update() override { ++fixed_steps; }
    void on_disable() override { note("disable"); }
    void on_destroy() override { note("destroy"); }
    void bump() { ++counter; }
    void add(int n) { counter += n; }
    // Has no check for an empty target: the missing-reference test relies on this dereference to
    // stop the handler.
    void poke_target() { target->set_active(false); }
    Routine Tick() {
        // The loop has no exit, so the co_await is what hands control back; without it the first
        // resume would never return.
        for (;;) {
            ++ticks;
            co_await wait_seconds(1);
        }
    }
    void note(const char* hook) { g_calls.push_back(game_object().name() + ":" + hook); }
    int fixed_steps = 0;
    int ticks = 0;
};
ENGINE_REGISTER(Probe);

// Only the per-frame hooks it overrides are called.
class Quiet : public Behaviour {
    ENGINE_COMPONENT(Quiet)
};
ENGINE_REGISTER(Quiet);

// Drops update and late entries but keeps start. The colon ties the match to the hook part, so an
// object named "Late" isn't filtered out by its name.
std::vector<std::string> calls_without_frames() {
    std::vector<std::string> out;
    for (auto& c : g_calls)
        if (c.find(":update") == std::string::npos && c.find(":late") == std::string::npos) out.push_back(c);
    return out;
}

}  // namespace

class WorldTest : public ::testing::Test {
protected:
    // The log is global and outlives each fixture, so entries from the previous test would
    // otherwise leak into this one.
    void SetUp() override { g_calls.clear(); }
    TestWorld w;
};

TEST_F(WorldTest, HooksRunInFrameOrder) {
    GameObject& a = w->create_object("A");
    a.add_component<Probe>();
    GameObject& b = w->create_object("B");
    b.add_component<Probe>();
    // Awake and enable run inside add_component, so A has both before B exists; start is held back
    // until a frame runs.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A:awake", "A:enable", "B:awake", "B:enable"}));
    g_calls.clear();
    w.frames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A:start", "B:start", "A:update", "B:update",
                                                 "A:late", "B:late"}));
}

TEST_F(WorldTest, DestructionWaitsForTheEndOfTheFrame) {
    GameObject& a = w->create_object("A");
    GameObject& child = w->create_object("Child", &a);
    child.add_component<Probe>();
    w.frames(1);
    g_calls.clear();
    w->destroy(a);
    // find_any also sees inactive objects, so a null here means the object left the lookups, not
    // that it was merely switched off.
    EXPECT_EQ(w->find_any("A/Child"), nullptr);  // gone from lookups at once
    EXPECT_TRUE(g_calls.empty());                // but no hooks until the frame ends
    Ref<GameObject> handle(&child);
    // Ends the frame directly instead of through frames(1), so no update or late entries mix into
    // the list. The references a and child must not be used after this.
    w->end_frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Child:disable", "Child:destroy"}));
    EXPECT_FALSE(handle);  // handles to destroyed objects read as empty
}

TEST_F(WorldTest, ActivationCascadesAndWakesLateComponents) {
    GameObject& parent = w->create_object("P");
    // Switched off before the child exists, so the probe is added under an inactive parent and its
    // awake has to wait.
    parent.set_active(false);
    GameObject& child = w->create_object("C", &parent);
    auto& probe = child.add_component<Probe>();
    EXPECT_FALSE(child.active_in_hierarchy());
    EXPECT_FALSE(probe.awoken());
    parent.set_active(true);
    EXPECT_EQ(calls_without_frames(), (std::vector<std::string>{"C:awake", "C:enable"}));
    parent.set_active(false);
    EXPECT_EQ(g_calls.back(), "C:disable");
    parent.set_active(false);  // no change, no call
    // Awake, enable and one disable: the log was not cleared in this test, so a repeated disable
    // would make it four.
    EXPECT_EQ(g_calls.size(), 3u);
}

TEST_F(WorldTest, FindsByNamePathTagAndType) {
    GameObject& canvas = w->create_object("Canvas");
    GameObject& panel = w->create_object("Pause Panel", &canvas);
    panel.set_tag("Panel");
    panel.add_component<Quiet>();
    EXPECT_EQ(w->find("Pause Panel"), &panel);
    EXPECT_EQ(w->find("Canvas/Pause Panel"), &panel);
    EXPECT_EQ(w->find_with_tag("Panel"), &panel);
    EXPECT_EQ(&w->find_object_of_type<Quiet>()->game_object(), &panel);
    panel.set_active(false);
    EXPECT_EQ(w->find("Pause Panel"), nullptr);  // lookups see active objects only
    EXPECT_EQ(w->find_any("Canvas/Pause Panel"), &panel);
    // Renamed while inactive: the name lookup must follow the change and forget the old name.
    panel.set_name("Renamed");
    EXPECT_EQ(w->find_any("Renamed"), &panel);
    EXPECT_EQ(w->find_any("Pause Panel"), nullptr);
}

TEST_F(WorldTest, MessagesCallBoundMethodsWithArguments) {
    GameObject& o = w->create_object("CarMain");
    auto& probe = o.add_component<Probe>();
    EXPECT_EQ(w->send_message(o, "bump"), 1);
    EXPECT_EQ(w->send_message(o, "add", 5), 1);
    // The text "2" is converted for the int parameter, which gives 1 + 5 + 2 = 8 below.
    EXPECT_EQ(w->send_message(o, "add", std::string("2")), 1);
    EXPECT_EQ(w->send_message(o, "nothing"), 0);
    EXPECT_EQ(probe.counter, 8);
    // A button pressed again and again (a message each time) costs no allocation once known.
    GameObject& other = w->create_object("Second");
    other.add_component<Probe>();
    // Both objects exist and "nothing" has already been sent once before counting starts, so the
    // loop measures repeated sends alone.
    testing_support::start_counting_allocations();
    for (int i = 0; i < 10; ++i) {
        w->send_message(o, "bump");
        w->send_message(other, "add", 1);
        w->send_message(o, "nothing");
    }
    EXPECT_EQ(testing_support::stop_counting_allocations(), 0);
    // Ten bumps on top of 8; the adds went to the other object's probe.
    EXPECT_EQ(probe.counter, 18);
}

TEST_F(WorldTest, MissingReferenceStopsOnlyThatHandlerAndLogsOnce) {
    GameObject& o = w->create_object("Gameplay Script");
    auto& probe = o.add_component<Probe>();
    w->send_message(o, "poke_target");
    w->send_message(o, "poke_target");
    w->send_message(o, "bump");
    // Both failed pokes left the component able to take the next message.
    EXPECT_EQ(probe.counter, 1);
    int lines = 0;
    for (auto& l : w.log())
        if (l.find("'target' is not set") != std::string::npos) {
            ++lines;
            EXPECT_NE(l.find("Probe on 'Gameplay Script'"), std::string::npos) << l;
        }
    EXPECT_EQ(lines, 1);
}

TEST_F(WorldTest, ClockScaleFreezesFixedStepsButNotFrames) {
    GameObject& o = w->create_object("Body");
    auto& probe = o.add_component<Probe>();
    w.seconds(1.0);
    EXPECT_EQ(probe.fixed_steps, 50);  // 0.02 s steps
    // 100 s at this scale is 1e-5 s of scaled time, far short of one 0.02 s step.
    w->set_time_scale(1e-7f);
    const int before = probe.fixed_steps;
    g_calls.clear();
    w.seconds(100.0);
    EXPECT_EQ(probe.fixed_steps, before);
    // 100 s gives 6000 frames, so 60 a second, with two entries each. Start ran in the first
    // second and was cleared away.
    EXPECT_EQ(g_calls.size(), 2u * 6000);  // update and late_update still every frame
}

TEST_F(WorldTest, QuietBehavioursAreSkippedAfterTheFirstCall) {
    auto& q = w->create_object("Q").add_component<Quiet>();
    w.frames(2);
    // Quiet overrides neither hook, so each has its own flag set by the end of two frames.
    EXPECT_TRUE(q.skipped_hooks().update);
    EXPECT_TRUE(q.skipped_hooks().late_update);
}

namespace {

// On its first update, makes a probe "Late" and destroys its target.
class Spawner : public Behaviour {
    ENGINE_COMPONENT(Spawner)
public:
    Ref<GameObject> target;
    void update() override {
        // Logged before the done_ check, so later frames still show this update although they
        // change nothing.
        g_calls.push_back(game_object().name() + ":update");
        if (done_) return;
        done_ = true;
        // Runs awake and enable at once, which puts Late's entries between S:update and B:update.
        world().create_object("Late").add_component<Probe>();
        if (target) world().destroy(*target);
    }

private:
    bool done_ = false;
};
ENGINE_REGISTER(Spawner);

}  // namespace

TEST_F(WorldTest, PassesKeepCreationOrderAsBehavioursComeGoAndFallQuiet) {
    // Quiet objects stand between the logging ones, so leaving them out of the passes must not
    // disturb the order of the rest.
    w->create_object("Q1").add_component<Quiet>();
    w->create_object("A").add_component<Probe>();
    w->create_object("Q2").add_component<Quiet>();
    GameObject& doomed = w->create_object("Doomed");
    doomed.add_component<Probe>();
    w->create_object("S").add_component<Spawner>().target = &doomed;
    w->create_object("B").add_component<Probe>();
    // Doomed comes before S in creation order, so its update has already run when S destroys it.
    // The list then holds no late entry for it, just disable and destroy after the last late call.
    w.frames(1);
    // Doomed still runs its late update in the frame it was destroyed in; Late waits a frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"A:awake", "A:enable", "Doomed:awake", "Doomed:enable", "B:awake",
                                                 "B:enable", "A:start", "Doomed:start", "B:start", "A:update",
                                                 "Doomed:update", "S:update", "Late:awake", "Late:enable",
                                                 "B:update", "A:late", "B:late", "Doomed:disable",
                                                 "Doomed:destroy"}));
    g_calls.clear();
    w.frames(2);
    // Late was made during the update pass of the frame before, so it starts now and takes the
    // last place in each pass, behind B.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Late:start", "A:update", "S:update", "B:update", "Late:update",
                                                 "A:late", "B:late", "Late:late", "A:update", "S:update",
                                                 "B:update", "Late:update", "A:late", "B:late", "Late:late"}));
}

namespace {

// Follows something only while the picture is seen; counts how often it is asked.
class ViewOnly : public Behaviour {
    ENGINE_COMPONENT(ViewOnly)
public:
    int asked = 0, followed = 0;
    void late_update() override {
        ++asked;
        // While nothing presents this returns true, and the world stops calling the hook named
        // here until presenting resumes. The check has to come before the work it guards.
        if (world().unseen(*this, World::FrameHook::late_update)) return;
        ++followed;
    }
};
ENGINE_REGISTER(ViewOnly);

}  // namespace

TEST_F(WorldTest, HooksThatOnlyFeedThePictureStopWhileNothingPresents) {
    w->create_object("Before").add_component<Probe>();
    auto& view = w->create_object("View").add_component<ViewOnly>();
    w->create_object("After").add_component<Probe>();
    w.frames(1);
    EXPECT_EQ(view.followed, 1);
    w->set_presenting(false);
    g_calls.clear();
    w.frames(3);
    // One call in the presented frame plus one in the first of the three unpresented frames.
    EXPECT_EQ(view.asked, 2);  // told once, then left out
    EXPECT_EQ(view.followed, 1);
    // Probe never calls unseen, so its late update keeps running in all three frames.
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "After:late"), 3);
    w->set_presenting(true);
    g_calls.clear();
    w.frames(2);
    EXPECT_EQ(view.followed, 3);
    // ViewOnly logs nothing, but its neighbours must keep their order when its hook leaves the
    // pass and returns.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Before:update", "After:update", "Before:late", "After:late",
                                                 "Before:update", "After:update", "Before:late", "After:late"}));
}

namespace {

// On destroy, destroys its target too: a second round of destruction.
class TakesTargetAlong : public Behaviour {
    ENGINE_COMPONENT(TakesTargetAlong)
public:
    Ref<GameObject> target;
    void describe(Fields& f) override {
        Behaviour::describe(f);
        f.field("target", target);
    }
    void on_destroy() override {
        g_calls.push_back(game_object().name() + ":destroy");
        // Called while the world is already carrying out destruction, so the new target has to be
        // picked up in that same end of frame.
        if (target) world().destroy(*target);
    }
};
ENGINE_REGISTER(TakesTargetAlong);

}  // namespace

TEST_F(WorldTest, DestroyingManyAlikeObjectsKeepsTheIndexesInLinearWork) {
    // Both sizes share one world, so the first round must leave nothing behind for the second.
    for (int n : {100, 3000}) {
        GameObject& root = w->create_object("Root");
        root.set_tag("Pile");
        for (int i = 0; i < n; ++i) {
            // Odd numbers go under the root and even ones stay loose, n / 2 of each.
            GameObject& o = w->create_object("Same", i % 2 ? &root : nullptr);
            o.set_tag("Pile");
            o.add_component<Quiet>();
        }
        w->create_object("Same", &root);
        w.frames(1);
        // Half the alike objects go (the loose ones), then the rest with their root.
        for (GameObject* r : std::vector<GameObject*>(w->roots()))
            if (r->name() == "Same") w->destroy(*r);
        const long before = w->index_steps();
        w.frames(1);
        // Erasing them one by one would visit about n * n / 2 entries.
        EXPECT_LE(w->index_steps() - before, 4L * n + 10) << n << " objects";
        ASSERT_NE(w->find("Same"), nullptr);
        EXPECT_EQ(w->find("Same")->parent(), &root);
        // The n / 2 odd ones plus the extra child made after the loop: 51 for n = 100.
        EXPECT_EQ(root.children().size(), static_cast<size_t>(n / 2 + 1));
        w->destroy(root);
        w.frames(1);
        EXPECT_EQ(w->find("Same"), nullptr);
        EXPECT_EQ(w->find_with_tag("Pile"), nullptr);
    }
}

TEST_F(WorldTest, ObjectsDoomedByOnDestroyHearItBeforeTheyGo) {
    GameObject& a = w->create_object("A");
    GameObject& b = w->create_object("B");
    GameObject& c = w->create_object("C");
    a.add_component<TakesTargetAlong>().target = &b;
    b.add_component<TakesTargetAlong>().target = &c;
    c.add_component<Probe>();
    w.frames(1);
    g_calls.clear();
    w->destroy(a);
    w.frames(1);
    // C is doomed only at the end of the frame, so it still gets its update and late calls, which
    // the filter removes. A and B log no disable because TakesTargetAlong doesn't override it.
    EXPECT_EQ(calls_without_frames(), (std::vector<std::string>{"A:destroy", "B:destroy", "C:disable", "C:destroy"}));
    EXPECT_TRUE(w->roots().empty());
}
