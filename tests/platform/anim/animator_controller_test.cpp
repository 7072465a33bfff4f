/*
 * Tests AnimatorController, the state machine that decides which clip should play but plays none
 * itself. Controllers are parsed from JSON; a test sets parameters, calls update with a time step
 * and looks at the optional state change it returns, which names the old and new state, the clip
 * and its speed. Further tests check the warnings for misused parameters and the messages for
 * invalid JSON. The last test feeds state changes into an AnimationPlayer to show how the two work
 * together.
 */
#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "platform/anim/animation_player.h"
#include "platform/anim/animator_controller.h"

using namespace engine;

namespace {

// The garage doors: one clip, played forwards to open and backwards to close.
constexpr const char* kDoor = R"({
    "name": "GarageDoor", "default": "Closed",
    "parameters": [{"name": "IsOpen", "type": "bool"}, {"name": "IsClose", "type": "bool", "default": false}],
    "states": [{"name": "Closed"},
               {"name": "Opening", "clip": "DoorOpen"},
               {"name": "Closing", "clip": "DoorOpen", "speed": -1}],
    "transitions": [{"from": "Closed", "to": "Opening", "conditions": [{"param": "IsOpen", "is": true}]},
                    {"from": "Opening", "to": "Closing", "conditions": [{"param": "IsClose", "is": true},
                                                                       {"param": "IsOpen", "is": false}]},
                    {"from": "Closing", "to": "Opening", "conditions": [{"param": "IsOpen", "is": true}]}]})";

// The toll barrier: a trigger lifts it, and it drops again once the clip has played.
constexpr const char* kBarrier = R"({
    "name": "Barrier",
    "parameters": [{"name": "Trigger", "type": "trigger"}],
    "states": [{"name": "Down", "clip": "BarrierIdle"}, {"name": "Lift", "clip": "BarrierLift", "speed": 2}],
    "transitions": [{"from": "Down", "to": "Lift", "conditions": [{"param": "Trigger"}]},
                    {"from": "Lift", "to": "Down", "exit_time": 1}]})";

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
// parse the test goes on with an empty controller, and the parse error is in the output.
AnimatorController load(const char* json) {
    std::string error;
    std::optional<AnimatorController> c = AnimatorController::parse(json, &error);
    EXPECT_TRUE(c) << error;
    return c ? std::move(*c) : AnimatorController();
}

// Turns "no transition" into text, so one comparison covers both outcomes and a failure prints the
// state reached.
std::string went_to(const std::optional<AnimatorStateChange>& change) { return change ? change->to : "(none)"; }

}  // namespace

TEST(AnimatorController, FirstUpdateEntersTheDefaultState) {
    AnimatorController door = load(kDoor);
    EXPECT_EQ(door.current_state(), "");
    // Entering the default state is reported like any other change, with an empty "from". The clip
    // is empty too, because Closed has none, so callers have to check it before playing.
    const std::optional<AnimatorStateChange> first = door.update(0.1f);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->from, "");
    EXPECT_EQ(first->to, "Closed");
    EXPECT_EQ(first->clip, "");
    EXPECT_FALSE(door.update(0.1f));
}

TEST(AnimatorController, DoorBoolsMoveBetweenOpeningAndClosing) {
    AnimatorController door = load(kDoor);
    // Uses up the entry into Closed, so the next update can report a real transition.
    door.update(0);
    door.set_bool("IsOpen", true);
    const std::optional<AnimatorStateChange> open = door.update(0.1f);
    ASSERT_TRUE(open);
    EXPECT_EQ(open->from, "Closed");
    EXPECT_EQ(open->to, "Opening");
    EXPECT_EQ(open->clip, "DoorOpen");
    // The Opening state gives no speed in its JSON, so this is the default.
    EXPECT_EQ(open->speed, 1);

    // Opening to Closing needs both IsClose true and IsOpen false, and so far just the first
    // holds.
    door.set_bool("IsClose", true);
    EXPECT_EQ(went_to(door.update(0.1f)), "(none)");  // still held open
    door.set_bool("IsOpen", false);
    const std::optional<AnimatorStateChange> close = door.update(0.1f);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->to, "Closing");
    EXPECT_EQ(close->speed, -1);
    EXPECT_TRUE(door.get_bool("IsClose"));  // bools are not consumed
    // IsClose is still true here. Closing to Opening looks at IsOpen alone, and IsOpen being true
    // also keeps the door from turning straight back.
    door.set_bool("IsOpen", true);
    EXPECT_EQ(went_to(door.update(0.1f)), "Opening");
}

TEST(AnimatorController, TriggerIsConsumedByTheTransitionThatUsesIt) {
    AnimatorController barrier = load(kBarrier);
    // The controller holds no clips, so it has to be told the length before it can work out when
    // exit_time 1 is reached.
    barrier.set_clip_length("BarrierLift", 2);
    // This controller names no default; the first state in the list, Down, is entered.
    barrier.update(0);
    barrier.set_trigger("Trigger");
    // get_bool also reads a trigger, which makes it possible to see whether it is still waiting.
    EXPECT_TRUE(barrier.get_bool("Trigger"));
    EXPECT_EQ(went_to(barrier.update(0.1f)), "Lift");
    EXPECT_FALSE(barrier.get_bool("Trigger"));

    // Lift plays at speed 2, so its 2 s clip is done after 1 s.
    barrier.set_trigger("Trigger");  // nothing out of Lift tests it: it waits
    // 0.9 s at speed 2 is 1.8 s of a 2 s clip, not yet the end; 0.1 s more completes it. The step
    // that entered Lift does not count towards this time, or the state would already end here.
    EXPECT_EQ(went_to(barrier.update(0.9f)), "(none)");
    EXPECT_EQ(went_to(barrier.update(0.1f)), "Down");
    // The transition back to Down tests no trigger, so the waiting one survives it and lifts the
    // barrier again on the next update.
    EXPECT_TRUE(barrier.get_bool("Trigger"));
    EXPECT_EQ(went_to(barrier.update(0.1f)), "Lift");
    barrier.reset_trigger("Trigger");
    // One second finishes Lift again and returns to Down. With no trigger waiting, the update
    // after it stays there.
    barrier.update(1);
    EXPECT_EQ(went_to(barrier.update(0.1f)), "(none)");
    EXPECT_EQ(barrier.current_state(), "Down");
}

TEST(AnimatorController, NumberConditionsAndAnyState) {
    AnimatorController c = load(R"({
        "name": "Plow",
        "parameters": [{"name": "Damage", "type": "int"}, {"name": "Speed", "type": "float", "default": 0.5}],
        "states": [{"name": "Idle"}, {"name": "Drive"}, {"name": "Wrecked"}],
        "transitions": [{"from": "any", "to": "Wrecked", "conditions": [{"param": "Damage", "greater": 2}]},
                        {"from": "Idle", "to": "Drive", "conditions": [{"param": "Speed", "greater": 1.0},
                                                                      {"param": "Damage", "not_equals": 1}]},
                        {"from": "Drive", "to": "Idle", "conditions": [{"param": "Speed", "less": 0.2}]},
                        {"from": "Wrecked", "to": "Idle", "conditions": [{"param": "Damage", "equals": 0}]}]})");
    EXPECT_FLOAT_EQ(c.get_float("Speed"), 0.5f);
    c.update(0);
    c.set_float("Speed", 3);
    // Speed is high enough, but Damage 1 fails "not_equals", and a transition needs all of its
    // conditions.
    c.set_int("Damage", 1);
    EXPECT_EQ(went_to(c.update(0.1f)), "(none)");
    // 2 passes "not_equals 1" but is not greater than 2, so Drive is entered and the any-state
    // transition stays quiet.
    c.set_int("Damage", 2);
    EXPECT_EQ(went_to(c.update(0.1f)), "Drive");
    c.set_int("Damage", 5);
    EXPECT_EQ(went_to(c.update(0.1f)), "Wrecked");
    EXPECT_EQ(went_to(c.update(0.1f)), "(none)");  // any-state does not re-enter itself
    // Speed is still 3 and Damage is no longer 1, so Idle to Drive would hold as well. The result
    // is Idle because one update takes one transition.
    c.set_int("Damage", 0);
    EXPECT_EQ(went_to(c.update(0.1f)), "Idle");
    EXPECT_EQ(c.get_int("Damage"), 0);
}

TEST(AnimatorController, BadParameterUseWarnsOnceNamingItAndTheController) {
    // Created before the controller is used, so that it catches the warnings from the calls below.
    LogCapture log;
    AnimatorController door = load(kDoor);
    door.set_bool("IsOpn", true);
    door.set_bool("IsOpn", true);
    // Besides warning, a setter of the wrong kind must not change the parameter: had IsOpen become
    // true, the second update below would go to Opening.
    door.set_trigger("IsOpen");
    // Reading an unknown parameter gives false and a warning of its own.
    EXPECT_FALSE(door.get_bool("Nope"));
    door.update(0);
    EXPECT_EQ(went_to(door.update(0)), "(none)");
    EXPECT_EQ(log.warnings, (std::vector<std::string>{
                                "animator \"GarageDoor\": no parameter \"IsOpn\"",
                                "animator \"GarageDoor\": parameter \"IsOpen\" is a bool, not a trigger",
                                "animator \"GarageDoor\": no parameter \"Nope\"",
                            }));
}

TEST(AnimatorController, JsonErrorsSayWhatAndWhere) {
    // Wraps the given parameters and transitions around two valid states, A and B, so that a case
    // differs from a correct controller in one place.
    auto with = [](const std::string& parameters, const std::string& transitions) {
        return R"({"parameters": [)" + parameters + R"(], "states": [{"name": "A"}, {"name": "B"}], "transitions": [)" +
               transitions + "]}";
    };
    const std::string bool_p = R"({"name": "On", "type": "bool"})";
    const std::string trig_p = R"({"name": "Go", "type": "trigger"})";
    const std::string float_p = R"({"name": "F", "type": "float"})";
    struct Case {
        std::string json;
        std::string error;
    };
    // Each expected text gives the place first, with indexes counted from 0, then the reason. A
    // second state named "A" is therefore reported at states[1].name.
    const Case cases[] = {
        {R"({"states": []})", "states: needs at least one state"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name: a second state \"A\""},
        {R"({"states": [{"name": "any"}]})", "states[0].name: \"any\" is kept for any-state transitions"},
        {R"({"states": [{"name": "A"}], "default": "B"})", "default: no state \"B\""},
        {R"({"states": [{"name": "A", "speed": "fast"}]})", "states[0].speed: expected a number"},
        {with(R"({"name": "On", "type": "boolean"})", ""),
         "parameters[0].type: unknown type \"boolean\" (expected bool, trigger, int or float)"},
        {with(bool_p + "," + bool_p, ""), "parameters[1].name: a second parameter \"On\""},
        {with(R"({"name": "Go", "type": "trigger", "default": true})", ""),
         "parameters[0].default: a trigger starts unset and takes no default"},
        {with(R"({"name": "N", "type": "int", "default": 0.5})", ""), "parameters[0].default: expected a whole number"},
        {with(bool_p, R"({"from": "A", "to": "C", "conditions": [{"param": "On", "is": true}]})"),
         "transitions[0].to: no state \"C\""},
        {with(bool_p, R"({"from": "Z", "to": "B", "conditions": [{"param": "On", "is": true}]})"),
         "transitions[0].from: no state \"Z\""},
        {with(bool_p, R"({"from": "A", "to": "B"})"), "transitions[0]: needs conditions or an exit_time"},
        {with(bool_p, R"({"from": "A", "to": "B", "conditions": [{"param": "Of", "is": true}]})"),
         "transitions[0].conditions[0].param: no parameter \"Of\""},
        {with(bool_p, R"({"from": "A", "to": "B", "conditions": [{"param": "On"}]})"),
         "transitions[0].conditions[0]: a bool is tested with \"is\": true or false"},
        {with(bool_p, R"({"from": "A", "to": "B", "conditions": [{"param": "On", "is": "yes"}]})"),
         "transitions[0].conditions[0].is: expected true or false"},
        {with(trig_p, R"({"from": "A", "to": "B", "conditions": [{"param": "Go", "is": false}]})"),
         "transitions[0].conditions[0]: a trigger can only be tested for being set"},
        {with(float_p, R"({"from": "A", "to": "B", "conditions": [{"param": "F", "equals": 1}]})"),
         "transitions[0].conditions[0]: a float is tested with \"greater\" or \"less\""},
        {with(float_p, R"({"from": "A", "to": "B", "conditions": [{"param": "F", "less": 1, "greater": 0}]})"),
         "transitions[0].conditions[0]: give one test: \"is\", \"equals\", \"not_equals\", \"greater\" or \"less\""},
        {with(float_p, R"({"from": "A", "to": "B", "exit_time": -1})"), "transitions[0].exit_time: must be 0 or more"},
        {with(bool_p, R"({"from": "A", "to": "B", "when": []})"), "transitions[0]: unknown key \"when\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimatorController::parse(c.json, &error)) << c.json;
        // Drops what the message has before its first ": " and compares the rest exactly. Later
        // colons stay, since find stops at the first.
        EXPECT_EQ(error.substr(error.find(": ") + 2), c.error) << c.json;
    }
}

// The Animator component's loop, without the component: the controller picks
// the state, the player plays its clip.
TEST(AnimatorWithPlayer, DoorOpensFiringItsEventOnceAndClosesBackwards) {
    AnimationClip open{"DoorOpen", 1, false, {}, {{1, "Opened", {}}}};
    open.tracks.push_back({"Door", AnimProperty::local_euler, {{0, Vec3(0)}, {1, {0, 90, 0}}}});
    AnimationPlayer player;
    player.add_clip(open);
    AnimatorController door = load(kDoor);
    // Passes the length from the player, which knows the clip, to the controller, which knows just
    // its name.
    door.set_clip_length("DoorOpen", player.length("DoorOpen"));

    // Starts at a value the clip does not produce, so it cannot be mistaken for an applied pose.
    float yaw = -1;
    std::vector<std::string> events;
    // The order matters: the controller picks the state first, the speed is set before play
    // because its sign decides the starting end, and advance comes last so the new clip moves in
    // the same frame. A state without a clip leaves the player as it was.
    auto frame = [&](float dt) {
        if (std::optional<AnimatorStateChange> change = door.update(dt); change && !change->clip.empty()) {
            player.set_speed(change->speed);
            player.play(change->clip);
        }
        player.advance(dt, [&](const std::string&, AnimProperty, const AnimValue& v) { yaw = std::get<Vec3>(v).y; },
                       [&](const AnimationEvent& e) { events.push_back(e.method); });
    };

    frame(0.1f);
    door.set_bool("IsOpen", true);
    // 2 s in steps of 0.1 s, twice the clip's length, so the clip finishes and a repeated end
    // event would be seen.
    for (int i = 0; i < 20; ++i) frame(0.1f);
    EXPECT_FLOAT_EQ(yaw, 90);
    EXPECT_FALSE(player.is_playing());
    EXPECT_EQ(events, std::vector<std::string>{"Opened"});

    door.set_bool("IsOpen", false);
    door.set_bool("IsClose", true);
    // Closing plays the same clip at speed -1. The player had stopped, so it starts again from the
    // end: 1 - 0.25 = 0.75, and 0.75 * 90 = 67.5.
    frame(0.25f);
    EXPECT_EQ(door.current_state(), "Closing");
    EXPECT_FLOAT_EQ(yaw, 67.5f);
    for (int i = 0; i < 10; ++i) frame(0.25f);
    EXPECT_FLOAT_EQ(yaw, 0);
    EXPECT_FALSE(player.is_playing());
    // The way back starts on the event at 1 s instead of crossing it, so "Opened" is not heard
    // again while closing.
    EXPECT_EQ(events, std::vector<std::string>{"Opened"});
}
