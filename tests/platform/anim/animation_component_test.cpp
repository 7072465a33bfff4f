/*
 * Checks the Animation and Animator components from file to moved object. The fixture writes a
 * small game folder of clips and one controller, opens it as a world's content, and the tests then
 * load a scene or build objects in code and step frames of 1/64 s. Positions and angles after a
 * known number of frames show how far a clip has run, while the world's log shows what was warned
 * about and how often. The content has to be opened before a scene that names its files is loaded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "support/alloc_counter.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/class_registry.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;
namespace fs = std::filesystem;

namespace {

// Binary fractions, so clip clocks add up exactly.
constexpr float kStep = 1.0f / 64;

// Hears the methods animation events call.
class EventProbe : public Behaviour {
    ENGINE_COMPONENT(EventProbe)
public:
    std::vector<std::string> opened;
    int total = 0;
    // Clip events carry a method name as text, and the names bound here are what that text is
    // matched against. A method left out would be reported as unanswered, as 'Nobody' is further
    // down.
    void describe(Fields& f) override {
        Behaviour::describe(f);
        f.method("DoorOpened", &EventProbe::DoorOpened);
        f.method("Count", &EventProbe::Count);
    }
    void DoorOpened(std::string side) { opened.push_back(side); }
    void Count(int n) { total += n; }
};
// Scenes below name this class as text in their component lists, which needs the registration.
ENGINE_REGISTER(EventProbe);

// File path to file text, written out by SetUp. The door closing, slide and spin clips give no
// length, so theirs comes from the last key, at 1 s. The "Closed" state has no clip, and no
// transition leads out of "Close". The broken file stops inside an array, so it can't be parsed.
const std::map<std::string, std::string> kFiles = {
    {"animations/door_open.json", R"({"name": "DoorOpen", "length": 1,
        "tracks": [{"path": "Door", "property": "local_euler", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}],
        "events": [{"time": 1, "method": "DoorOpened", "string": "left"}]})"},
    {"animations/door_close.json", R"({"name": "DoorClose",
        "tracks": [{"path": "Door", "property": "local_euler", "keys": [[0, [0, 90, 0]], [1, [0, 0, 0]]]}]})"},
    {"animations/doors.json", R"({"name": "Doors", "default": "Closed",
        "parameters": [{"name": "IsOpen", "type": "bool"}, {"name": "IsClose", "type": "bool"}],
        "states": [{"name": "Closed"}, {"name": "Open", "clip": "DoorOpen"}, {"name": "Close", "clip": "DoorClose"}],
        "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"param": "IsOpen", "is": true}]},
                        {"from": "Open", "to": "Close", "conditions": [{"param": "IsClose", "is": true}]}]})"},
    {"animations/slide.json", R"({"name": "Take 001",
        "tracks": [{"path": "", "property": "local_position", "keys": [[0, [0, 0, 0]], [1, [8, 0, 0]]]}]})"},
    {"animations/spin.json", R"({"name": "Spin", "loop": true,
        "tracks": [{"path": "", "property": "local_euler", "keys": [[0, [0, 0, 0]], [1, [0, 360, 0]]]}]})"},
    {"animations/broken.json", R"({"name": "Broken", "tracks": [)"},
};

// A game folder holding the clips and controller above.
class AnimatedScene : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        dir_ = fs::temp_directory_path() / ("animation-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "animations");
        std::ofstream(dir_ / "build.json") << R"({"scenes": ["Test"]})";
        for (const auto& [file, text] : kFiles) std::ofstream(dir_ / file) << text;
        open(w);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Takes the world as an argument because some tests make fresh worlds of their own over the
    // same folder. Each gets its own Content.
    void open(TestWorld& world) {
        auto content = std::make_shared<Content>();
        std::string why;
        // A failed ASSERT leaves just this function, but gtest marks the failure as fatal, so when
        // SetUp made the call the test body isn't run.
        ASSERT_TRUE(content->open(dir_, why)) << why;
        world->scenes().set_content(content);
    }
    // Counts by how the line begins, so other lines in the log don't matter.
    static int warnings(const TestWorld& world) {
        return static_cast<int>(std::count_if(world.log().begin(), world.log().end(),
                                              [](const std::string& l) { return l.starts_with("warning"); }));
    }
    float x(std::string_view path) { return w.object(path).transform().local_position().x; }

    fs::path dir_;
    TestWorld w;
};

}  // namespace

// Follows a door through its controller: still while closed, then opened, closed, and opened again
// by a direct call.
TEST_F(AnimatedScene, AnimatorParametersPlayTheirClipsAndMoveTheObject) {
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "Ambulance",
        "components": [{"class": "Animator", "controller": "animations/doors.json",
                        "clip_files": ["animations/door_open.json", "animations/door_close.json"]},
                       {"class": "EventProbe"}],
        "children": [{"name": "Door"}]}]})"));
    auto& animator = *w.object("Ambulance").get_component<Animator>();
    auto& probe = *w.object("Ambulance").get_component<EventProbe>();
    // Looks the door up again on each call and so reads the angle of that moment.
    auto yaw = [&] { return w.object("Ambulance/Door").transform().local_euler_angles().y; };
    w.frames(10, kStep);
    EXPECT_EQ(animator.current_state(), "Closed");
    EXPECT_NEAR(yaw(), 0, 1e-3);

    animator.set_bool("IsOpen", true);
    // 32 frames are 0.5 s, half of the turn from 0 to 90 degrees, so 45. The frame that makes the
    // transition already moves the clip, or the angle would lag one step behind.
    w.frames(32, kStep);
    EXPECT_EQ(animator.current_state(), "Open");
    EXPECT_NEAR(yaw(), 45, 1e-3);
    // Well past the clip's one second, so the door has to hold its last key instead of starting
    // over.
    w.seconds(2, kStep);
    EXPECT_NEAR(yaw(), 90, 1e-3);
    EXPECT_EQ(probe.opened, std::vector<std::string>{"left"});  // the event at the clip's end, once

    animator.set_bool("IsClose", true);
    // 16 frames are 0.25 s, a quarter of the way from 90 back to 0: 90 - 22.5 = 67.5.
    w.frames(16, kStep);
    EXPECT_NEAR(yaw(), 67.5, 1e-3);
    w.seconds(2, kStep);
    EXPECT_NEAR(yaw(), 0, 1e-3);
    // Taking a transition doesn't reset the parameter that allowed it.
    EXPECT_TRUE(animator.get_bool("IsOpen"));

    // Has to be cleared before the jump: with it still true, the transition from "Open" to "Close"
    // would be taken again.
    animator.set_bool("IsClose", false);
    EXPECT_TRUE(animator.play("Open"));  // straight there, its clip from the start
    w.frames(16, kStep);
    EXPECT_EQ(animator.current_state(), "Open");
    EXPECT_NEAR(yaw(), 22.5, 1e-3);
    EXPECT_EQ(warnings(w), 0) << testing::PrintToString(w.log());
}

TEST_F(AnimatedScene, EventsCallTheBoundMethodOnceAndTracksSwitchObjects) {
    GameObject& popup = w->create_object("Popup");
    GameObject& badge = w->create_object("Badge", &popup);
    auto& probe = popup.add_component<EventProbe>();
    auto& anim = popup.add_component<Animation>();
    // Built in code and not read from a file, with a length of half a second. Its track starts
    // with the badge on and switches it off at the end.
    AnimationClip clip{"Show", 0.5f, false, {}, {}};
    clip.tracks.push_back({"Badge", AnimProperty::active, {{0, Vec3(1)}, {0.5f, Vec3(0)}}});
    // The first event lies at 0.25 s, exactly on the 16th frame of 1/64 s. The second names a
    // method that the probe doesn't bind.
    clip.events = {{0.25f, "Count", 3}, {0.5f, "Nobody", {}}};
    anim.add_clip(clip);
    ASSERT_TRUE(anim.play("Show"));
    w.frames(16, kStep);
    EXPECT_EQ(probe.total, 3);
    EXPECT_TRUE(badge.active_self());
    w.seconds(2, kStep);
    // Still 3 after two more seconds: an event that has been passed isn't raised again.
    EXPECT_EQ(probe.total, 3);
    EXPECT_FALSE(badge.active_self());
    EXPECT_FALSE(anim.is_playing());
    // An event nobody answers is a typo in the clip: said once.
    EXPECT_EQ(warnings(w), 1);
    EXPECT_TRUE(w.logged("Animation on 'Popup'")) << testing::PrintToString(w.log());
    EXPECT_TRUE(w.logged("'Nobody'"));
}

TEST_F(AnimatedScene, SpeedSetsDirectionAndRateAndFlipsMidWay) {
    // Automatic play is off so that the clip doesn't run before the test has set a speed.
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "Chain", "components": [
        {"class": "Animation", "clip_files": ["animations/slide.json"], "play_automatically": false}]}]})"));
    auto& anim = *w.object("Chain").get_component<Animation>();
    struct Case {
        float speed, x_after_quarter_second;
    };
    // The slide goes from x 0 to 8 in one second and each case runs 0.25 s. Speed 1 gives 2 and
    // speed 2 gives 4. Negative speeds start from the clip's end: 8 - 2 = 6 at -1, and 8 - 1 = 7
    // at -0.5.
    for (Case c : {Case{1, 2}, Case{-1, 6}, Case{2, 4}, Case{-0.5f, 7}}) {
        // Without the stop, play() would carry on from where the previous case left the clip
        // instead of starting at its beginning or end.
        anim.stop();
        anim.set_speed("Take 001", c.speed);
        ASSERT_TRUE(anim.play("Take 001"));
        w.frames(16, kStep);
        EXPECT_FLOAT_EQ(x("Chain"), c.x_after_quarter_second) << "speed " << c.speed;
    }
    // Playing the clip that plays carries on, so a flipped speed turns it round.
    anim.stop();
    anim.set_speed("Take 001", 1);
    anim.play("Take 001");
    // 40 frames are 0.625 s, so x is 5. Turned round, 16 frames take off 2 and leave 3.
    w.frames(40, kStep);
    EXPECT_FLOAT_EQ(x("Chain"), 5);
    anim.set_speed("Take 001", -1);
    anim.play("Take 001");
    w.frames(16, kStep);
    EXPECT_FLOAT_EQ(x("Chain"), 3);
    // Just 0.375 s of clip remain going backwards. The rest of the second shows that it stops at 0
    // and counts as finished.
    w.seconds(1, kStep);
    EXPECT_FLOAT_EQ(x("Chain"), 0);
    EXPECT_FALSE(anim.is_playing("Take 001"));
    // The file states no length, so this is the time of its last key.
    EXPECT_FLOAT_EQ(anim.length("Take 001"), 1);
}

// Switching the object off must end the clip's hold on its position, and switching it on must
// start the clip afresh.
TEST_F(AnimatedScene, ADeactivatedObjectIsNoLongerPosed) {
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "Coin", "components": [
        {"class": "Animation", "clip_files": ["animations/slide.json"]}]}]})"));
    GameObject& coin = w.object("Coin");
    auto& anim = *coin.get_component<Animation>();
    w.frames(16, kStep);
    EXPECT_TRUE(anim.is_playing("Take 001"));  // played automatically
    EXPECT_FLOAT_EQ(x("Coin"), 2);
    coin.set_active(false);
    // A value the clip never reaches, as its x stays within 0 to 8. Any posing while inactive
    // would overwrite it.
    coin.transform().set_local_position({100, 0, 0});
    w.frames(16, kStep);
    EXPECT_FLOAT_EQ(x("Coin"), 100);
    coin.set_active(true);  // plays automatically again, from the start
    w.frames(8, kStep);
    // Eight frames from the start give 8 / 8 = 1. Carrying on from the old place at 0.25 s would
    // give 3.
    EXPECT_FLOAT_EQ(x("Coin"), 1);
}

TEST_F(AnimatedScene, UnscaledClipsRunWhileThePauseFreezesTheClock) {
    ASSERT_TRUE(w.load(R"({"objects": [
        {"name": "Truck", "components": [{"class": "Animation", "clip_files": ["animations/slide.json"]}]},
        {"name": "Menu", "components": [{"class": "Animation", "clip_files": ["animations/slide.json"],
                                         "unscaled_time": true}]}]})"));
    // Very small but not zero, so the truck's clip still creeps: 0.25 s of frames move it about
    // 2e-7, which the 1e-4 tolerance absorbs. The menu runs at full rate and reaches 2.
    w->set_time_scale(1e-7f);
    w.frames(16, kStep);
    EXPECT_NEAR(x("Truck"), 0, 1e-4);
    EXPECT_FLOAT_EQ(x("Menu"), 2);
}

TEST_F(AnimatedScene, UnreadableFilesWarnOnceNamingFileAndObjectAndLeaveItInert) {
    struct Case {
        const char* component;
        const char* file;
    };
    // Bad input of several kinds: a missing file beside a good one, a file that doesn't parse, a
    // missing controller, a clip given where a controller belongs, and a good controller with a
    // broken clip.
    const Case cases[] = {
        {R"({"class": "Animation", "clip_files": ["animations/slide.json", "animations/none.json"]})", "none.json"},
        {R"({"class": "Animation", "clip_files": ["animations/broken.json"]})", "broken.json"},
        {R"({"class": "Animator", "controller": "animations/missing.json"})", "missing.json"},
        {R"({"class": "Animator", "controller": "animations/door_open.json"})", "door_open.json"},
        {R"({"class": "Animator", "controller": "animations/doors.json", "clip_files": ["animations/broken.json"]})",
         "broken.json"},
    };
    for (const Case& c : cases) {
        // Each case has its own world, so the log holds the lines of that case alone.
        TestWorld world;
        open(world);
        ASSERT_TRUE(world.load(std::string(R"({"objects": [{"name": "Gate", "components": [)") + c.component + "]}]}"));
        GameObject& gate = world.object("Gate");
        if (auto* a = gate.get_component<Animation>()) {
            // In the first case the slide clip itself is readable, yet play() still refuses it:
            // one bad file makes the whole component inert.
            EXPECT_FALSE(a->play("Take 001"));
        }
        if (auto* a = gate.get_component<Animator>()) {
            // Setting a parameter and playing a state on a component that failed to load must
            // neither work nor add a second warning.
            a->set_bool("IsOpen", true);
            EXPECT_FALSE(a->play("Open"));
        }
        world.frames(30, kStep);
        ASSERT_EQ(warnings(world), 1) << c.component << testing::PrintToString(world.log());
        // The warning has to be the very first line logged, ahead of anything that play() or the
        // frames might add.
        const std::string& line = world.log().front();
        EXPECT_NE(line.find(c.file), std::string::npos) << line;
        EXPECT_NE(line.find("on 'Gate'"), std::string::npos) << line;
        EXPECT_FLOAT_EQ(gate.transform().local_position().x, 0);
    }
}

// A scene holding such a name does not load (the content rule); a component
// given one in code refuses it unread.
TEST_F(AnimatedScene, FileNamesThatLeadOutOfTheGameAreNeverOpened) {
    // A good clip beside the game's folder, so only the name can keep it out.
    const std::string leaf = dir_.filename().string() + "-outside.json";
    // Placed next to the game folder, so the relative names below really lead to a file that
    // exists.
    const std::string outside = (dir_.parent_path() / leaf).string();
    std::ofstream(outside) << R"({"name": "Take 001", "tracks": []})";
    // Three ways out: a full path, a step up at the start, and a step up hidden behind a folder
    // that does exist.
    for (const std::string& name : {outside, "../" + leaf, "animations/../../" + leaf}) {
        TestWorld world;
        open(world);
        EXPECT_FALSE(world->scenes().load_text(R"({"objects": [{"name": "Gate", "components": [{"class": "Animation", "clip_files": [")" +
                                                   name + R"("]}]}]})",
                                               "test.json"))
            << name;
        EXPECT_TRUE(world.logged("clip file '" + name + "': the name must not")) << testing::PrintToString(world.log());
        // Made in code, where no loader checks the names.
        GameObject& gate = world->create_object("Gate");
        // The object is off while its components are added and given their names, so switching it
        // on is the moment when the names are first acted on.
        gate.set_active(false);
        auto& anim = gate.add_component<Animation>();
        anim.clip_files = {name};
        auto& animator = gate.add_component<Animator>();
        animator.controller = name;
        gate.set_active(true);
        EXPECT_FALSE(anim.play("Take 001")) << name;
        EXPECT_FALSE(animator.play("Open")) << name;
        world.frames(2, kStep);
        EXPECT_TRUE(world.logged("Animation on 'Gate': clip file '" + name + "' not read: the name must not"))
            << testing::PrintToString(world.log());
        EXPECT_TRUE(world.logged("Animator on 'Gate': controller file '" + name + "' not read: the name must not"))
            << testing::PrintToString(world.log());
        // One warning for each of the two components, although the refused play() calls and two
        // frames gave them chances to repeat it.
        EXPECT_EQ(warnings(world), 2) << testing::PrintToString(world.log());
    }
    // TearDown removes the game folder alone, and this file lies beside it.
    fs::remove(outside);
}

TEST_F(AnimatedScene, UnknownClipsAndStatesWarnOnce) {
    GameObject& gate = w->create_object("Gate");
    auto& anim = gate.add_component<Animation>();
    auto& animator = w->create_object("Barrier").add_component<Animator>();
    AnimatorController controller("Barrier");
    // A controller with a single state and no clip, enough to have a current state that a refused
    // play() must leave alone.
    controller.add_state({"Down", "", 1});
    animator.set_controller(controller);
    // Asked twice so that a warning given per call would show up as four lines instead of two.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(anim.play("Nope"));
        EXPECT_FALSE(animator.play("Up"));
    }
    w.frames(2, kStep);
    EXPECT_EQ(animator.current_state(), "Down");
    EXPECT_EQ(warnings(w), 2) << testing::PrintToString(w.log());
    EXPECT_TRUE(w.logged("Animation on 'Gate': no clip 'Nope'"));
    EXPECT_TRUE(w.logged("Animator on 'Barrier': no state 'Up'"));
}

TEST_F(AnimatedScene, SteadyFramesAllocateNothing) {
    ASSERT_TRUE(w.load(R"({"objects": [
        {"name": "Wheel", "components": [{"class": "Animation", "clip_files": ["animations/spin.json"]}]},
        {"name": "Ambulance", "components": [{"class": "Animator", "controller": "animations/doors.json",
            "clip_files": ["animations/door_open.json", "animations/door_close.json"]}, {"class": "EventProbe"}],
         "children": [{"name": "Door"}]}]})"));
    w.object("Ambulance").get_component<Animator>()->set_bool("IsOpen", true);
    // The counted frames run from the 10th to the 30th of a 64-frame clip. The door's event at the
    // clip's end and the wheel's wrap both fall outside the count.
    w.frames(10, kStep);  // mid-way through opening
    testing_support::start_counting_allocations();
    w.frames(20, kStep);
    EXPECT_EQ(testing_support::stop_counting_allocations(), 0);
}
