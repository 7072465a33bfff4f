/*
 * Checks animation clips at three levels: a single track's value at a given time, a clip's visit
 * to its tracks and its choice of events between two times, and the reading of clips from JSON.
 * The first two build their clips in code, so a parser failure cannot disturb them. The JSON tests
 * cover the accepted form, the default length, and the exact wording and position of errors.
 */
#include <gtest/gtest.h>

#include "platform/anim/animation_clip.h"

using namespace engine;

namespace {

// "3:18: tracks[0]: ..." -> "tracks[0]: ...".
std::string without_line_and_column(const std::string& error) {
    // Each turn moves at to just past the next colon. For "3:18: tracks" it goes 0, 2, 5, and the
    // final + 1 skips the space. A file name in front would bring a third colon, so this suits
    // only errors parsed without one.
    size_t at = 0;
    for (int part = 0; part < 2; ++part) at = error.find(':', at) + 1;
    return error.substr(at + 1);
}

AnimationTrack vec_track(AnimProperty property, std::vector<Keyframe> keys, std::string path = "") {
    return AnimationTrack{std::move(path), property, std::move(keys)};
}

AnimationTrack active_track(std::vector<std::pair<float, bool>> keys) {
    AnimationTrack t{"", AnimProperty::active, {}};
    // Active keys use the same Vec3 as the other tracks, with on or off held in x as 1 or 0.
    // Sampling such a track still gives a bool.
    for (auto [time, on] : keys) t.keys.push_back({time, Vec3(on ? 1.0f : 0.0f, 0, 0)});
    return t;
}

// Throws std::bad_variant_access if the value holds a bool, so a track that samples to the wrong
// type fails its test.
Vec3 vec(const AnimValue& v) { return std::get<Vec3>(v); }

void expect_vec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

std::vector<std::string> methods(const std::vector<const AnimationEvent*>& events) {
    std::vector<std::string> out;
    // Copies the names, since the pointers refer to events owned by the clip.
    for (const AnimationEvent* e : events) out.push_back(e->method);
    return out;
}

}  // namespace

TEST(AnimationTrack, InterpolatesLinearlyAndClampsOutsideTheKeys) {
    const AnimationTrack t = vec_track(AnimProperty::local_position, {{0, {0, 0, 0}}, {1, {0, 90, 0}}, {2, {10, 90, 0}}});
    struct Case {
        float time;
        Vec3 expected;
    };
    // Times -1 and 7 lie outside the keys and take the nearest key's value. At 1.5, halfway from
    // key 1 to key 2, x is halfway from 0 to 10, which gives 5, while y stays at 90.
    for (Case c : {Case{-1, {0, 0, 0}}, Case{0, {0, 0, 0}}, Case{0.5f, {0, 45, 0}}, Case{1, {0, 90, 0}},
                   Case{1.5f, {5, 90, 0}}, Case{2, {10, 90, 0}}, Case{7, {10, 90, 0}}}) {
        SCOPED_TRACE(c.time);
        expect_vec(vec(t.sample(c.time)), c.expected);
    }
}

TEST(AnimationTrack, EulerAnglesInterpolatePerComponent) {
    const AnimationTrack t = vec_track(AnimProperty::local_euler, {{0, {0, 0, -90}}, {1, {0, 350, 90}}});
    // The middle of 0 and 350 is 175. Taking the shorter turn would pass through -5 instead, so
    // angles must not be wrapped or turned into quaternions before blending.
    expect_vec(vec(t.sample(0.5f)), {0, 175, 0});  // the long way round, as authored
}

TEST(AnimationTrack, KeysAtTheSameTimeMakeAJump) {
    const AnimationTrack t = vec_track(AnimProperty::local_scale, {{0, Vec3(1)}, {1, Vec3(1)}, {1, Vec3(3)}, {2, Vec3(3)}});
    // Just before 1 the value lies between the two keys of scale 1. At exactly 1 the later of the
    // two keys written for that time wins, so no blend from 1 to 3 ever shows.
    expect_vec(vec(t.sample(0.999f)), Vec3(1));
    expect_vec(vec(t.sample(1)), Vec3(3));
}

TEST(AnimationTrack, ActiveStepsToTheLastKeyAtOrBefore) {
    const AnimationTrack t = active_track({{0.2f, false}, {0.5f, true}, {1, false}});
    struct Case {
        float time;
        bool on;
    };
    // A key takes effect at its own time: 0.49 is still off and 0.5 is on. Nothing is blended
    // between keys, and the last one holds for good.
    for (Case c : {Case{0, false}, Case{0.49f, false}, Case{0.5f, true}, Case{0.99f, true}, Case{1, false},
                   Case{9, false}}) {
        EXPECT_EQ(std::get<bool>(t.sample(c.time)), c.on) << c.time;
    }
}

TEST(AnimationClip, SampleVisitsEveryTrackWithItsPathAndProperty) {
    // In order: name, length, loop, tracks, events.
    AnimationClip clip{"Open", 1, false, {}, {}};
    clip.tracks.push_back(vec_track(AnimProperty::local_euler, {{0, Vec3(0)}, {1, {0, 90, 0}}}, "Door/Left"));
    clip.tracks.push_back(active_track({{0, true}}));
    std::vector<std::string> seen;
    clip.sample(0.5f, [&](const std::string& path, AnimProperty property, const AnimValue& value) {
        seen.push_back(path + ":" + anim_property_name(property));
        if (property == AnimProperty::local_euler) expect_vec(vec(value), {0, 45, 0});
        else EXPECT_TRUE(std::get<bool>(value));
    });
    // Tracks are visited in the order they were added, and an empty path is passed on as it is.
    EXPECT_EQ(seen, (std::vector<std::string>{"Door/Left:local_euler", ":active"}));
}

TEST(AnimationClip, EventsBetweenFollowTheDirectionOfPlay) {
    AnimationClip clip{"c", 1, false, {}, {{0, "Start", {}}, {0.5f, "Half", {}}, {1, "End", {}}}};
    struct Case {
        float t0, t1;
        bool backwards;
        std::vector<std::string> expected;
    };
    // Leaving out the time a step starts from lets steps be chained without firing an event twice
    // or missing it: 0 to 0.5 gives Half, then 0.5 to 1 gives only End. The same holds backwards,
    // where 1 to 0.5 gives Half and 0.5 to 0 only Start. To catch an event at time 0 going
    // forwards, the step must begin below 0, as the case from -1 does.
    const Case cases[] = {
        {0, 0.5f, false, {"Half"}},            // the start is excluded, the end included
        {0.5f, 1, false, {"End"}},
        {-1, 1, false, {"Start", "Half", "End"}},
        {0.2f, 0.2f, false, {}},
        {1, 0.5f, true, {"Half"}},             // backwards the end is excluded, the start included
        {0.5f, 0, true, {"Start"}},
        {1, 0, true, {"Half", "Start"}},       // in the order crossed
        {2, 0, true, {"End", "Half", "Start"}},
    };
    for (const Case& c : cases) {
        // A new list for each case, so no events are left over from the case before.
        std::vector<const AnimationEvent*> out;
        clip.events_between(c.t0, c.t1, c.backwards, out);
        EXPECT_EQ(methods(out), c.expected) << c.t0 << " -> " << c.t1;
    }
}

TEST(AnimationClipJson, ReadsTheSceneForm) {
    std::string error;
    const std::optional<AnimationClip> clip = AnimationClip::parse(R"({
        "name": "Open", "length": 1.5, "loop": true,
        "tracks": [{"path": "Door", "property": "local_euler", "keys": [[0, [0,0,0]], [1, [0,90,0]]]},
                   {"property": "active", "keys": [[0, true], [1, false]]}],
        "events": [{"time": 1.0, "method": "DisableThis"},
                   {"time": 0.5, "method": "Say", "string": "hi"},
                   {"time": 0.5, "method": "Wait", "float": 0.25},
                   {"time": 0.7, "method": "Count", "int": 3}]})", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->name, "Open");
    // The length as written, though the last key and the last event are both at 1.
    EXPECT_EQ(clip->length, 1.5f);
    EXPECT_TRUE(clip->loop);
    ASSERT_EQ(clip->tracks.size(), 2u);
    EXPECT_EQ(clip->tracks[0].path, "Door");
    EXPECT_EQ(clip->tracks[1].path, "");
    EXPECT_EQ(clip->tracks[1].property, AnimProperty::active);
    expect_vec(vec(clip->tracks[0].sample(0.5f)), {0, 45, 0});
    // Written at 1, 0.5, 0.5 and 0.7, the events come out as Say, Wait, Count, DisableThis. The
    // two at 0.5 must not swap, since events at one time would otherwise run in a different order
    // from the file.
    ASSERT_EQ(clip->events.size(), 4u);
    // Sorted by time, ties kept in the order written.
    EXPECT_EQ(clip->events[0].argument, EventArgument(std::string("hi")));
    EXPECT_EQ(clip->events[1].argument, EventArgument(0.25f));
    // Variants compare equal only when they hold the same type, so this also shows that "int" is
    // stored as an int and not as a float.
    EXPECT_EQ(clip->events[2].argument, EventArgument(3));
    EXPECT_EQ(clip->events[3].method, "DisableThis");
    // An event without an argument holds the empty alternative, which differs from an empty string
    // or a zero.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(clip->events[3].argument));
}

TEST(AnimationClipJson, LengthDefaultsToTheLastKeyOrEvent) {
    const auto clip = AnimationClip::parse(R"({"name": "x",
        "tracks": [{"property": "local_scale", "keys": [[0.5, [1,1,1]], [2, [2,2,2]]]}],
        "events": [{"time": 1.25, "method": "M"}]})");
    ASSERT_TRUE(clip);
    // The later of the last key at 2 and the event at 1.25.
    EXPECT_EQ(clip->length, 2.0f);
    EXPECT_FALSE(clip->loop);
}

TEST(AnimationClipJson, ErrorsSayWhatAndWhere) {
    // Puts the track at index 0 of a clip that is otherwise valid, so each expected message starts
    // at tracks[0] and can only come from the track text.
    auto with_track = [](const std::string& track) {
        return R"({"name": "c", "tracks": [)" + track + "]}";
    };
    // The length is fixed at 1 so that the event at 2 lies past the end; without a length, the
    // clip would stretch to fit it.
    auto with_event = [](const std::string& event) {
        return R"({"name": "c", "length": 1, "events": [)" + event + "]}";
    };
    struct Case {
        std::string json;
        std::string error;
    };
    // The path in a message follows the nesting of the JSON. In tracks[0].keys[0][1][1], the first
    // [1] is the value in the [time, value] pair and the second is its y. The wording is compared
    // in full, so a changed message needs its row changed too.
    const Case cases[] = {
        {"[]", "expected an object"},
        {R"({"length": 1})", "missing \"name\""},
        {R"({"name": "c", "lenght": 1})", "unknown key \"lenght\""},
        {R"({"name": "c", "length": -1})", "length: must be 0 or more"},
        {R"({"name": "c", "loop": 1})", "loop: expected true or false"},
        {R"({"name": "c", "tracks": {}})", "tracks: expected an array"},
        {with_track(R"({"property": "local_euler", "keys": [[0, [0,0,0]], 5]})"), "tracks[0].keys[1]: expected [time, value]"},
        {with_track(R"({"property": "local_euler", "keys": [[0, [0,0]]]})"), "tracks[0].keys[0][1]: expected [x, y, z]"},
        {with_track(R"({"property": "local_scale", "keys": [[0, [1,"a",1]]]})"), "tracks[0].keys[0][1][1]: expected a number"},
        {with_track(R"({"property": "active", "keys": [[0, 1]]})"), "tracks[0].keys[0][1]: expected true or false"},
        {with_track(R"({"property": "rotation", "keys": [[0, [0,0,0]]]})"),
         "tracks[0].property: unknown property \"rotation\" (expected local_position, local_euler, local_scale or active)"},
        {with_track(R"({"property": "local_scale", "keys": []})"), "tracks[0].keys: needs at least one key"},
        {with_track(R"({"property": "local_scale", "keys": [[1, [1,1,1]], [0.5, [1,1,1]]]})"),
         "tracks[0].keys[1]: time 0.5 is before the previous key's 1"},
        {with_track(R"({"property": "local_scale", "keys": [[-0.1, [1,1,1]]]})"), "tracks[0].keys[0][0]: time must be 0 or more"},
        {with_track(R"({"path": 3, "property": "active", "keys": [[0, true]]})"), "tracks[0].path: expected a string"},
        {with_track(R"({"property": "active"})"), "tracks[0]: missing \"keys\""},
        {with_event(R"({"time": 0.5})"), "events[0]: missing \"method\""},
        {with_event(R"({"time": 0.5, "method": ""})"), "events[0].method: must not be empty"},
        {with_event(R"({"time": 0.5, "method": "M", "int": 1.5})"), "events[0].int: expected a whole number"},
        {with_event(R"({"time": 0.5, "method": "M", "int": 1, "string": "s"})"),
         "events[0]: give at most one of \"string\", \"float\" and \"int\""},
        {with_event(R"({"time": 2, "method": "Late"})"), "length: event \"Late\" at 2 is past the end"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimationClip::parse(c.json, &error)) << c.json;
        EXPECT_EQ(without_line_and_column(error), c.error) << c.json;
    }
}

TEST(AnimationClipJson, ErrorsNameTheFileLineAndColumn) {
    // Lines and columns count from 1. The first text is 13 characters long, so its end is reported
    // at column 14. 1e400 is too large even for a double and fails as a number, before any field
    // is known; 1e39 fits a double but not a float, so that message can name length.
    const struct {
        const char* json;
        std::string error;
    } cases[] = {
        {"{\"name\": \"c\",", "anim/Door.json:1:14: unexpected end of input, expected a string key"},
        {"{\"name\": \"c\",\n \"length\": 1e400}", "anim/Door.json:2:12: number out of range: 1e400"},
        {"{\"name\": \"c\",\n \"length\": 1e39}", "anim/Door.json:2:12: length: number out of range"},
        {"{\"name\": \"c\", \"tracks\": [\n  {\"property\": \"active\", \"keys\": [[0, 1]]}]}",
         "anim/Door.json:2:39: tracks[0].keys[0][1]: expected true or false"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AnimationClip::parse(c.json, &error, "anim/Door.json")) << c.json;
        EXPECT_EQ(error, c.error);
    }
}
