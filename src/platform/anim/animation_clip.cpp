/*
 * Turns JSON text into checked clip data and answers two questions about a clip: what each track's
 * value is at a time, and which events lie between two times. The read_ functions follow the
 * nesting of the document, from clip to track and event down to single keys, and report a fault
 * through the reader at the value that caused it. They also establish the order that the queries
 * depend on: keys must arrive in time order, while events are sorted here.
 */
#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <array>

#include "platform/anim/json_reader.h"

namespace engine {
namespace {

struct PropertyName {
    AnimProperty property;
    const char* name;
};

// Used for lookups in both directions, so a new property needs an entry here to be readable from a
// file and to have a name in text.
constexpr std::array<PropertyName, 4> kPropertyNames{{
    {AnimProperty::local_position, "local_position"},
    {AnimProperty::local_euler, "local_euler"},
    {AnimProperty::local_scale, "local_scale"},
    {AnimProperty::active, "active"},
}};

// First key strictly after t.
std::vector<Keyframe>::const_iterator key_after(const std::vector<Keyframe>& keys, float t) {
    // Keys at the same time are all skipped: with keys at 0, 1, 1 and 2, t = 1 gives the key at 2,
    // so the one before it is the later of the pair.
    return std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
}

Vec3 read_vec3(const JsonReader& r) {
    if (r.array_size() != 3) r.fail("expected [x, y, z]");
    return {r.at(size_t{0}).number(), r.at(1).number(), r.at(2).number()};
}

float read_time(const JsonReader& r) {
    const float t = r.number();
    if (t < 0) r.fail("time must be 0 or more");
    return t;
}

Keyframe read_key(const JsonReader& r, AnimProperty property) {
    if (!r.json().is_array() || r.json().items.size() != 2) r.fail("expected [time, value]");
    Keyframe k;
    k.time = read_time(r.at(size_t{0}));
    const JsonReader value = r.at(1);
    // An active key is a JSON boolean in the file but is kept as 1 or 0 in x, so that both kinds
    // of track share one key type.
    if (property == AnimProperty::active) k.value.x = value.boolean() ? 1.0f : 0.0f;
    else k.value = read_vec3(value);
    return k;
}

AnimationTrack read_track(const JsonReader& r) {
    r.allow_only({"path", "property", "keys"});
    AnimationTrack track;
    if (r.has("path")) track.path = r.at("path").text();
    const JsonReader prop = r.at("property");
    const std::optional<AnimProperty> property = parse_anim_property(prop.text());
    if (!property) prop.fail("unknown property \"" + prop.text() + "\" (expected local_position, local_euler, local_scale or active)");
    track.property = *property;
    const JsonReader keys = r.at("keys");
    if (keys.array_size() == 0) keys.fail("needs at least one key");
    for (size_t i = 0; i < keys.array_size(); ++i) {
        const Keyframe k = read_key(keys.at(i), track.property);
        // Equal times are allowed and make a jump: with two keys at 1, the value runs towards the
        // first one and switches to the second at exactly 1.
        if (!track.keys.empty() && k.time < track.keys.back().time) {
            keys.at(i).fail("time " + JsonReader::short_number(k.time) + " is before the previous key's " +
                            JsonReader::short_number(track.keys.back().time));
        }
        track.keys.push_back(k);
    }
    return track;
}

AnimationEvent read_event(const JsonReader& r) {
    r.allow_only({"time", "method", "string", "float", "int"});
    AnimationEvent e;
    e.time = read_time(r.at("time"));
    e.method = r.at("method").text();
    if (e.method.empty()) r.at("method").fail("must not be empty");
    // Counts the arguments present, so "string" together with "int" gives 2 and is refused; none
    // at all leaves the argument as monostate.
    const int arguments = r.has("string") + r.has("float") + r.has("int");
    if (arguments > 1) r.fail("give at most one of \"string\", \"float\" and \"int\"");
    if (r.has("string")) e.argument = r.at("string").text();
    if (r.has("float")) e.argument = r.at("float").number();
    if (r.has("int")) e.argument = r.at("int").whole_number();
    return e;
}

float last_time(const AnimationClip& clip) {
    float t = 0;
    // Taking back() needs a non-empty key list, which read_track has already enforced.
    for (const AnimationTrack& track : clip.tracks) t = std::max(t, track.keys.back().time);
    for (const AnimationEvent& e : clip.events) t = std::max(t, e.time);
    return t;
}

AnimationClip read_clip(const JsonReader& r) {
    r.allow_only({"name", "length", "loop", "tracks", "events"});
    AnimationClip clip;
    clip.name = r.at("name").text();
    if (r.has("loop")) clip.loop = r.at("loop").boolean();
    if (r.has("tracks")) {
        const JsonReader tracks = r.at("tracks");
        for (size_t i = 0; i < tracks.array_size(); ++i) clip.tracks.push_back(read_track(tracks.at(i)));
    }
    if (r.has("events")) {
        const JsonReader events = r.at("events");
        for (size_t i = 0; i < events.array_size(); ++i) clip.events.push_back(read_event(events.at(i)));
        // The sort is stable, so events at the same time keep their order in the file and fire in
        // that order going forward.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    clip.length = last_time(clip);
    if (r.has("length")) {
        const JsonReader length = r.at("length");
        // A given length may be shorter than the last key: with keys at 0 and 2 and a length of 1,
        // playback covers only the first half of the movement. Only events are held to the length.
        clip.length = length.number();
        if (clip.length < 0) length.fail("must be 0 or more");
        // An event past the end would never fire.
        for (const AnimationEvent& e : clip.events) {
            if (e.time > clip.length) length.fail("event \"" + e.method + "\" at " + JsonReader::short_number(e.time) + " is past the end");
        }
    }
    return clip;
}

}  // namespace

const char* anim_property_name(AnimProperty property) {
    for (const PropertyName& p : kPropertyNames) {
        if (p.property == property) return p.name;
    }
    return "?";
}

std::optional<AnimProperty> parse_anim_property(std::string_view name) {
    for (const PropertyName& p : kPropertyNames) {
        if (name == p.name) return p.property;
    }
    return std::nullopt;
}

// Clips added from code don't go through the reader, so an empty key list is handled here: active
// gives true, the other properties a zero vector.
AnimValue AnimationTrack::sample(float t) const {
    if (keys.empty()) return property == AnimProperty::active ? AnimValue(true) : AnimValue(Vec3(0));
    auto after = key_after(keys, t);
    if (property == AnimProperty::active) {
        // Before the first key there is nothing to step from, so the first key's state counts from
        // the start.
        const Keyframe& k = after == keys.begin() ? keys.front() : *(after - 1);
        return k.value.x != 0;
    }
    if (after == keys.begin()) return keys.front().value;
    if (after == keys.end()) return keys.back().value;
    const Keyframe& a = *(after - 1);
    const Keyframe& b = *after;
    // For keys of 0 at 1 s and 90 at 3 s, t = 1.5 gives u = 0.25 and a value of 22.5.
    const float u = (t - a.time) / (b.time - a.time);  // b.time > t >= a.time, so no division by 0
    return a.value + (b.value - a.value) * u;
}

void AnimationClip::sample(float t, const Visitor& visitor) const {
    for (const AnimationTrack& track : tracks) visitor(track.path, track.property, track.sample(t));
}

// Each range leaves out the time it starts from and includes the one it ends on, so consecutive
// steps don't repeat an event: one at 0.5 is reported moving from 0.4 to 0.5, not from 0.5 to 0.6.
// The pointers refer to this clip's own list and hold only while that is unchanged.
void AnimationClip::events_between(float t0, float t1, bool playing_backwards,
                                   std::vector<const AnimationEvent*>& out) const {
    if (!playing_backwards) {
        for (const AnimationEvent& e : events) {
            if (e.time > t0 && e.time <= t1) out.push_back(&e);
        }
        return;
    }
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->time >= t1 && it->time < t0) out.push_back(&*it);
    }
}

std::optional<AnimationClip> AnimationClip::parse(std::string_view json_text, std::string* error, const std::string& file) {
    return JsonReader::load<AnimationClip>(json_text, file, error, [](const JsonReader& r) { return read_clip(r); });
}

}  // namespace engine
