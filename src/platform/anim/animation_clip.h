#pragma once
// Keyframed animation of an object and its descendants, as plain data: the
// Animation and Animator components resolve paths to objects and apply the
// sampled values.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/math.h"

namespace engine {

enum class AnimProperty { local_position, local_euler, local_scale, active };

const char* anim_property_name(AnimProperty property);
std::optional<AnimProperty> parse_anim_property(std::string_view name);

// Vec3 for the transform properties, bool for active.
using AnimValue = std::variant<Vec3, bool>;

struct Keyframe {
    float time = 0;   // seconds from the clip's start
    Vec3 value{};     // active keys hold 0 or 1 in x
};

struct AnimationTrack {
    std::string path;  // child path from the animated object: "" itself, "Door/Left" a descendant
    AnimProperty property = AnimProperty::local_position;
    std::vector<Keyframe> keys;  // time order; at least one

    // Linear between keys (euler angles per component, so 0 -> 350 turns the
    // long way round), clamped outside them; active steps to the last key at
    // or before t.
    AnimValue sample(float t) const;
};

using EventArgument = std::variant<std::monostate, std::string, float, int>;

struct AnimationEvent {
    float time = 0;      // seconds
    std::string method;  // called on the animated object's behaviours
    EventArgument argument;
};

struct AnimationClip {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // time order

    using Visitor = std::function<void(const std::string& path, AnimProperty property, const AnimValue& value)>;
    void sample(float t, const Visitor& visitor) const;

    // Appends the events crossed moving from t0 to t1, in the order crossed:
    // forward t0 < time <= t1, backward t1 <= time < t0. A looping clip's
    // wrap-around takes two calls.
    void events_between(float t0, float t1, bool playing_backwards, std::vector<const AnimationEvent*>& out) const;

    // The JSON form:
    //   {"name": "Open", "length": 1.0, "loop": false,
    //    "tracks": [{"path": "Door", "property": "local_euler", "keys": [[0, [0,0,0]], [1, [0,90,0]]]}],
    //    "events": [{"time": 1.0, "method": "DisableThis", "string": "optional argument"}]}
    // "length" defaults to the last key or event; an event argument is one of
    // "string", "float" or "int". On failure `error` says what and where.
    // `file` names the document in errors ("file:line:column: where: what").
    static std::optional<AnimationClip> parse(std::string_view json_text, std::string* error = nullptr,
                                        const std::string& file = {});
};

}  // namespace engine
