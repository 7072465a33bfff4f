#pragma once
// A small animation state machine: named parameters drive transitions between
// states, each of which plays one clip. update() reports the state changes so
// the Animator component can start the new state's clip.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

enum class AnimatorParamType { boolean, trigger, integer, floating };

struct AnimatorParameter {
    std::string name;
    AnimatorParamType type = AnimatorParamType::boolean;
    float value = 0;  // bools and triggers hold 0 or 1, ints a whole number
};

struct AnimatorCondition {
    enum class Test { is_true, is_false, equals, not_equals, greater, less };
    std::string param;
    Test test = Test::is_true;  // a trigger passes is_true while set
    float value = 0;            // compared against for the last four tests
};

struct AnimatorState {
    std::string name;
    std::string clip;  // "" for a state that plays nothing
    float speed = 1;   // clip playback rate; negative plays it backwards
};

struct AnimatorTransition {
    std::string from;  // a state's name, or kAnyState
    std::string to;
    std::vector<AnimatorCondition> conditions;  // all must pass
    // Fraction of the from-state's clip that must have played first (1 = its
    // end); unset means the transition may happen at any time.
    std::optional<float> exit_time;
};

struct AnimatorStateChange {
    std::string from;  // "" when entering the default state at the start
    std::string to;
    std::string clip;
    float speed = 1;
};

class AnimatorController {
public:
    static constexpr std::string_view kAnyState = "any";

    explicit AnimatorController(std::string name = {}) : name_(std::move(name)) {}

    // Building in code; from_json checks what these take on trust.
    void add_parameter(AnimatorParameter parameter);
    void add_state(AnimatorState state);  // the first added is the default until set_default_state
    void add_transition(AnimatorTransition transition);
    void set_default_state(std::string name) { default_state_ = std::move(name); }

    // The JSON form:
    //   {"name": "Door", "default": "Closed",
    //    "parameters": [{"name": "IsOpen", "type": "bool", "default": false}, {"name": "Trigger", "type": "trigger"}],
    //    "states": [{"name": "Closed", "clip": "DoorClosed"}, {"name": "Open", "clip": "DoorOpen", "speed": 1}],
    //    "transitions": [{"from": "Closed", "to": "Open", "conditions": [{"param": "IsOpen", "is": true}]},
    //                    {"from": "any", "to": "Closed", "conditions": [{"param": "Trigger"}], "exit_time": 1}]}
    // Conditions: bools {"is": true|false}; triggers {} or {"is": true};
    // ints "equals", "not_equals", "greater" or "less"; floats "greater" or "less".
    // `file` names the document in errors ("file:line:column: where: what").
    static std::optional<AnimatorController> parse(std::string_view json_text, std::string* error = nullptr,
                                        const std::string& file = {});

    const std::string& name() const { return name_; }

    // An unknown name, or one of another type, warns once naming it and the controller.
    void set_bool(std::string_view param, bool value);
    void set_int(std::string_view param, int value);
    void set_float(std::string_view param, float value);
    void set_trigger(std::string_view param);  // stays set until a transition that tests it fires
    void reset_trigger(std::string_view param);
    bool get_bool(std::string_view param) const;  // also tells whether a trigger is set
    int get_int(std::string_view param) const;
    float get_float(std::string_view param) const;

    // Clip lengths in seconds, which exit times are measured against.
    void set_clip_length(std::string_view clip, float seconds);

    // The first call enters the default state; later calls take at most one
    // transition. Any-state transitions are tried first, each in the order
    // given, and never re-enter the current state.
    std::optional<AnimatorStateChange> update(float dt);
    // Goes straight to `state`, from its start even when it is the current
    // one; nothing for an unknown state.
    std::optional<AnimatorStateChange> play(std::string_view state);

    const std::string& current_state() const;  // "" before the first update
    float state_time() const { return state_time_; }  // seconds of clip played in the current state

private:
    // nullptr (after a warning) unless `param` exists with one of `types`.
    const AnimatorParameter* find_param(std::string_view param, std::initializer_list<AnimatorParamType> types,
                                        const char* wanted) const;
    AnimatorParameter* find_param(std::string_view param, std::initializer_list<AnimatorParamType> types,
                                  const char* wanted);
    void warn_once(std::string_view param, const std::string& problem) const;
    int state_index(std::string_view name) const;
    bool passes(const AnimatorCondition& c) const;
    bool can_take(const AnimatorTransition& t) const;
    AnimatorStateChange enter(const AnimatorTransition& t);

    std::string name_;
    std::vector<AnimatorParameter> params_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::string default_state_;
    std::unordered_map<std::string, float> clip_lengths_;
    int current_ = -1;
    float state_time_ = 0;
    mutable std::unordered_set<std::string> warned_;
};

}  // namespace engine
