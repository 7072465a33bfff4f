/*
 * Reads a state machine from JSON and runs it one step at a time. Parsing reads the parameters and
 * states before the transitions, so names in a transition can be checked against them, and a
 * controller comes out only if nothing failed. At run time the setters write into the parameters,
 * update() adds played time and looks for a transition whose conditions pass, and the returned
 * change tells the caller which clip to start. The current state is an index into the state list,
 * -1 until the first update() or play().
 */
#include "platform/anim/animator_controller.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/anim/json_reader.h"
#include "platform/core/log.h"

namespace engine {
namespace {

using Test = AnimatorCondition::Test;

struct TypeName {
    AnimatorParamType type;
    const char* name;
};

// Used in both directions: read_parameter looks up the type for a JSON word, type_name the word
// for a warning. A new parameter type needs a row here to be readable from a file.
constexpr std::array<TypeName, 4> kTypeNames{{
    {AnimatorParamType::boolean, "bool"},
    {AnimatorParamType::trigger, "trigger"},
    {AnimatorParamType::integer, "int"},
    {AnimatorParamType::floating, "float"},
}};

const char* type_name(AnimatorParamType type) {
    for (const TypeName& t : kTypeNames) {
        if (t.type == type) return t.name;
    }
    return "?";
}

// ---- reading the JSON form ----

AnimatorParameter read_parameter(const JsonReader& r) {
    r.allow_only({"name", "type", "default"});
    AnimatorParameter p;
    p.name = r.at("name").text();
    const JsonReader type = r.at("type");
    const std::string type_text = type.text();
    auto known = std::find_if(kTypeNames.begin(), kTypeNames.end(), [&](const TypeName& t) { return type_text == t.name; });
    if (known == kTypeNames.end()) type.fail("unknown type \"" + type_text + "\" (expected bool, trigger, int or float)");
    p.type = known->type;
    // With no default the value stays 0, which reads as false, unset or zero depending on the
    // type.
    if (!r.has("default")) return p;
    const JsonReader def = r.at("default");
    switch (p.type) {
        case AnimatorParamType::boolean: p.value = def.boolean() ? 1.0f : 0.0f; break;
        // fail() throws, so this case can't fall through into the integer one.
        case AnimatorParamType::trigger: def.fail("a trigger starts unset and takes no default");
        case AnimatorParamType::integer: p.value = static_cast<float>(def.whole_number()); break;
        case AnimatorParamType::floating: p.value = def.number(); break;
    }
    return p;
}

AnimatorState read_state(const JsonReader& r) {
    r.allow_only({"name", "clip", "speed"});
    AnimatorState s;
    s.name = r.at("name").text();
    if (s.name.empty()) r.at("name").fail("must not be empty");
    // A state with this name could not be told apart from the any-state marker in a transition's
    // "from".
    if (s.name == AnimatorController::kAnyState) r.at("name").fail("\"any\" is kept for any-state transitions");
    if (r.has("clip")) s.clip = r.at("clip").text();
    if (r.has("speed")) s.speed = r.at("speed").number();
    return s;
}

// Returns a reference into `params`, so the vector must not grow while the result is in use. No
// return is needed after the loop because fail() doesn't return.
const AnimatorParameter& param_named(const std::vector<AnimatorParameter>& params, const JsonReader& name) {
    const std::string n = name.text();
    for (const AnimatorParameter& p : params) {
        if (p.name == n) return p;
    }
    name.fail("no parameter \"" + n + "\"");
}

AnimatorCondition read_condition(const JsonReader& r, const std::vector<AnimatorParameter>& params) {
    r.allow_only({"param", "is", "equals", "not_equals", "greater", "less"});
    const AnimatorParameter& p = param_named(params, r.at("param"));
    AnimatorCondition c;
    c.param = p.name;
    // Each has() counts as 0 or 1, so {"greater": 1, "less": 5} gives 2 and is refused. A range
    // takes two conditions on the same parameter instead.
    const int tests = r.has("is") + r.has("equals") + r.has("not_equals") + r.has("greater") + r.has("less");
    if (tests > 1) r.fail("give one test: \"is\", \"equals\", \"not_equals\", \"greater\" or \"less\"");
    switch (p.type) {
        case AnimatorParamType::trigger:
            // No test at all and {"is": true} both mean "is set". {"is": false} and any comparison
            // are refused.
            if (tests == 1 && !(r.has("is") && r.at("is").boolean())) r.fail("a trigger can only be tested for being set");
            c.test = Test::is_true;
            return c;
        case AnimatorParamType::boolean:
            if (!r.has("is")) r.fail("a bool is tested with \"is\": true or false");
            c.test = r.at("is").boolean() ? Test::is_true : Test::is_false;
            return c;
        case AnimatorParamType::integer:
        case AnimatorParamType::floating: break;
    }
    const bool whole = p.type == AnimatorParamType::integer;
    const std::pair<const char*, Test> comparisons[] = {
        {"greater", Test::greater}, {"less", Test::less}, {"equals", Test::equals}, {"not_equals", Test::not_equals}};
    // At most one key is present by now, so the order of the table doesn't matter. Falling out of
    // the loop means there was no comparison, or only "is", which numbers don't take.
    for (const auto& [key, test] : comparisons) {
        if (!r.has(key)) continue;
        if (!whole && (test == Test::equals || test == Test::not_equals)) {
            r.fail("a float is tested with \"greater\" or \"less\"");
        }
        c.test = test;
        c.value = whole ? static_cast<float>(r.at(key).whole_number()) : r.at(key).number();
        return c;
    }
    r.fail(whole ? "an int is tested with \"equals\", \"not_equals\", \"greater\" or \"less\""
                 : "a float is tested with \"greater\" or \"less\"");
}

bool is_state(const std::vector<AnimatorState>& states, const std::string& name) {
    return std::any_of(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == name; });
}

// "any" is accepted only where `any_allowed` is set, which is for a transition's "from". As a
// target or default it fails as an unknown state, since no state can have that name.
std::string read_state_name(const JsonReader& r, const std::vector<AnimatorState>& states, bool any_allowed) {
    const std::string name = r.text();
    if (any_allowed && name == AnimatorController::kAnyState) return name;
    if (!is_state(states, name)) r.fail("no state \"" + name + "\"");
    return name;
}

AnimatorTransition read_transition(const JsonReader& r, const std::vector<AnimatorParameter>& params,
                                   const std::vector<AnimatorState>& states) {
    r.allow_only({"from", "to", "conditions", "exit_time"});
    AnimatorTransition t;
    t.from = read_state_name(r.at("from"), states, true);
    t.to = read_state_name(r.at("to"), states, false);
    if (r.has("conditions")) {
        const JsonReader conditions = r.at("conditions");
        for (size_t i = 0; i < conditions.array_size(); ++i) {
            t.conditions.push_back(read_condition(conditions.at(i), params));
        }
    }
    if (r.has("exit_time")) {
        // Values above 1 are allowed: 1.5 on a 2 second clip waits for 3 seconds of play.
        t.exit_time = r.at("exit_time").number();
        if (*t.exit_time < 0) r.at("exit_time").fail("must be 0 or more");
    }
    // Otherwise it would fire on every update.
    if (t.conditions.empty() && !t.exit_time) r.fail("needs conditions or an exit_time");
    return t;
}

// Compares each item with the ones before it, so the error points at the later of the two. `items`
// must have been read from `list` in the same order, because the index is used for both.
template <class T>
void check_unique_names(const std::vector<T>& items, const JsonReader& list, const char* what) {
    for (size_t i = 0; i < items.size(); ++i) {
        for (size_t j = 0; j < i; ++j) {
            if (items[i].name == items[j].name) list.at(i).at("name").fail(std::string("a second ") + what + " \"" + items[i].name + "\"");
        }
    }
}

AnimatorController read_controller(const JsonReader& r) {
    r.allow_only({"name", "default", "parameters", "states", "transitions"});
    AnimatorController controller(r.has("name") ? r.at("name").text() : std::string());
    std::vector<AnimatorParameter> params;
    if (r.has("parameters")) {
        const JsonReader list = r.at("parameters");
        for (size_t i = 0; i < list.array_size(); ++i) params.push_back(read_parameter(list.at(i)));
        check_unique_names(params, list, "parameter");
    }
    std::vector<AnimatorState> states;
    const JsonReader state_list = r.at("states");
    if (state_list.array_size() == 0) state_list.fail("needs at least one state");
    for (size_t i = 0; i < state_list.array_size(); ++i) states.push_back(read_state(state_list.at(i)));
    // Duplicates have to be refused because lookups by name stop at the first match, which would
    // leave the second state unreachable.
    check_unique_names(states, state_list, "state");

    for (const AnimatorParameter& p : params) controller.add_parameter(p);
    for (const AnimatorState& s : states) controller.add_state(s);
    // Comes after the states are added, so it replaces the first state, which add_state picked as
    // the default.
    if (r.has("default")) controller.set_default_state(read_state_name(r.at("default"), states, false));
    if (r.has("transitions")) {
        const JsonReader list = r.at("transitions");
        for (size_t i = 0; i < list.array_size(); ++i) controller.add_transition(read_transition(list.at(i), params, states));
    }
    return controller;
}

}  // namespace

// ---- building ----

void AnimatorController::add_parameter(AnimatorParameter parameter) { params_.push_back(std::move(parameter)); }

void AnimatorController::add_state(AnimatorState state) {
    // Only the first state added can become the default this way, and only if set_default_state
    // hasn't already named one. The name is copied before the state is moved from on the next
    // line.
    if (states_.empty() && default_state_.empty()) default_state_ = state.name;
    states_.push_back(std::move(state));
}

void AnimatorController::add_transition(AnimatorTransition transition) { transitions_.push_back(std::move(transition)); }

// Complaints thrown while reading end up in `error` with an empty result, so no JsonReadError from
// read_controller reaches the caller.
std::optional<AnimatorController> AnimatorController::parse(std::string_view json_text, std::string* error, const std::string& file) {
    return JsonReader::load<AnimatorController>(json_text, file, error, [](const JsonReader& r) { return read_controller(r); });
}

// ---- parameters ----

void AnimatorController::warn_once(std::string_view param, const std::string& problem) const {
    // One warning per parameter name for the life of the controller, whatever the problem was.
    // Without this a bad name used each frame would flood the log. The set is mutable so that the
    // const getters can warn too.
    if (!warned_.emplace(param).second) return;
    Log::warning("animator \"" + name_ + "\": " + problem);
}

const AnimatorParameter* AnimatorController::find_param(std::string_view param,
                                                        std::initializer_list<AnimatorParamType> types,
                                                        const char* wanted) const {
    for (const AnimatorParameter& p : params_) {
        if (p.name != param) continue;
        if (std::find(types.begin(), types.end(), p.type) != types.end()) return &p;
        warn_once(param, "parameter \"" + p.name + "\" is a " + type_name(p.type) + ", not a " + wanted);
        // Stops at the first parameter with this name, even if a later one has a wanted type.
        return nullptr;
    }
    warn_once(param, "no parameter \"" + std::string(param) + "\"");
    return nullptr;
}

AnimatorParameter* AnimatorController::find_param(std::string_view param,
                                                  std::initializer_list<AnimatorParamType> types, const char* wanted) {
    // Shares the const lookup. Casting const away is allowed because this overload is only called
    // on a non-const controller.
    return const_cast<AnimatorParameter*>(std::as_const(*this).find_param(param, types, wanted));
}

void AnimatorController::set_bool(std::string_view param, bool value) {
    if (AnimatorParameter* p = find_param(param, {AnimatorParamType::boolean}, "bool")) p->value = value ? 1.0f : 0.0f;
}

void AnimatorController::set_int(std::string_view param, int value) {
    if (AnimatorParameter* p = find_param(param, {AnimatorParamType::integer}, "int")) p->value = static_cast<float>(value);
}

void AnimatorController::set_float(std::string_view param, float value) {
    // NaN or infinity leaves the old value in place. A stored NaN would fail both "greater" and
    // "less" and hold up the transitions that test it.
    if (!std::isfinite(value)) return;
    if (AnimatorParameter* p = find_param(param, {AnimatorParamType::floating}, "float")) p->value = value;
}

void AnimatorController::set_trigger(std::string_view param) {
    if (AnimatorParameter* p = find_param(param, {AnimatorParamType::trigger}, "trigger")) p->value = 1;
}

void AnimatorController::reset_trigger(std::string_view param) {
    if (AnimatorParameter* p = find_param(param, {AnimatorParamType::trigger}, "trigger")) p->value = 0;
}

bool AnimatorController::get_bool(std::string_view param) const {
    // Triggers are accepted as well, and reading one doesn't clear it.
    const AnimatorParameter* p = find_param(param, {AnimatorParamType::boolean, AnimatorParamType::trigger}, "bool");
    return p && p->value != 0;
}

int AnimatorController::get_int(std::string_view param) const {
    const AnimatorParameter* p = find_param(param, {AnimatorParamType::integer}, "int");
    return p ? static_cast<int>(p->value) : 0;
}

float AnimatorController::get_float(std::string_view param) const {
    const AnimatorParameter* p = find_param(param, {AnimatorParamType::floating}, "float");
    return p ? p->value : 0.0f;
}

void AnimatorController::set_clip_length(std::string_view clip, float seconds) {
    // Negative and non-finite lengths become 0, which makes an exit time on that clip count as
    // reached at once.
    clip_lengths_[std::string(clip)] = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
}

// ---- running ----

int AnimatorController::state_index(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& AnimatorController::current_state() const {
    static const std::string none;
    return current_ < 0 ? none : states_[static_cast<size_t>(current_)].name;
}

// A condition on an unknown parameter never passes, not even is_false, so a misspelt name in code
// keeps its transition from firing. No warning is given here.
bool AnimatorController::passes(const AnimatorCondition& c) const {
    auto it = std::find_if(params_.begin(), params_.end(), [&](const AnimatorParameter& p) { return p.name == c.param; });
    if (it == params_.end()) return false;
    const float v = it->value;
    switch (c.test) {
        case Test::is_true: return v != 0;
        case Test::is_false: return v == 0;
        case Test::equals: return v == c.value;
        case Test::not_equals: return v != c.value;
        case Test::greater: return v > c.value;
        case Test::less: return v < c.value;
    }
    return false;
}

bool AnimatorController::can_take(const AnimatorTransition& t) const {
    // Checked here because transitions added in code may name a state that doesn't exist, and
    // enter() uses the index without checking it.
    if (state_index(t.to) < 0) return false;
    if (t.exit_time) {
        // Measured on the clip of the current state, also for any-state transitions. With
        // exit_time 0.5 and a 2 second clip, the transition waits until state_time_ reaches 1. A
        // clip with no known length counts as 0 seconds, so it doesn't wait.
        auto length = clip_lengths_.find(states_[static_cast<size_t>(current_)].clip);
        const float seconds = length == clip_lengths_.end() ? 0.0f : length->second;
        if (state_time_ < *t.exit_time * seconds) return false;
    }
    // An empty list passes, which leaves a transition with only an exit time to fire on time
    // alone.
    return std::all_of(t.conditions.begin(), t.conditions.end(), [&](const AnimatorCondition& c) { return passes(c); });
}

// Call only after can_take() has accepted `t`, which guarantees that the target exists. Triggers
// tested by this transition are used up here; others stay set for a later one.
AnimatorStateChange AnimatorController::enter(const AnimatorTransition& t) {
    for (const AnimatorCondition& c : t.conditions) {
        for (AnimatorParameter& p : params_) {
            if (p.name == c.param && p.type == AnimatorParamType::trigger) p.value = 0;
        }
    }
    // Taken before current_ changes, while current_state() still names the state being left.
    AnimatorStateChange change{current_state(), t.to, {}, 1};
    current_ = state_index(t.to);
    state_time_ = 0;
    change.clip = states_[static_cast<size_t>(current_)].clip;
    change.speed = states_[static_cast<size_t>(current_)].speed;
    return change;
}

// Ignores transitions and their conditions, and leaves triggers set, unlike enter(). If called
// before the first update(), the default state is never entered and `from` is empty.
std::optional<AnimatorStateChange> AnimatorController::play(std::string_view state) {
    const int index = state_index(state);
    if (index < 0) return std::nullopt;
    AnimatorStateChange change{current_state(), std::string(state), {}, 1};
    current_ = index;
    state_time_ = 0;
    change.clip = states_[static_cast<size_t>(current_)].clip;
    change.speed = states_[static_cast<size_t>(current_)].speed;
    return change;
}

std::optional<AnimatorStateChange> AnimatorController::update(float dt) {
    if (states_.empty()) return std::nullopt;
    if (current_ < 0) {
        // A default name that matches no state gives -1, which max() turns into the first state.
        // This call ignores `dt` and tries no transitions, so the state starts at time 0.
        current_ = std::max(state_index(default_state_), 0);
        state_time_ = 0;
        const AnimatorState& s = states_[static_cast<size_t>(current_)];
        return AnimatorStateChange{"", s.name, s.clip, s.speed};
    }
    const float step = std::isfinite(dt) && dt > 0 ? dt : 0.0f;
    // Counts seconds of clip, not of real time: at speed 2 a step of 0.1 adds 0.2. abs() lets a
    // clip played backwards reach its exit time too, while at speed 0 the time stands still.
    state_time_ += step * std::abs(states_[static_cast<size_t>(current_)].speed);
    const std::string& here = current_state();
    for (const AnimatorTransition& t : transitions_) {
        // Skipping the current state matters for conditions that stay true, such as a bool, which
        // would otherwise restart the clip on each update.
        if (t.from == kAnyState && t.to != here && can_take(t)) return enter(t);
    }
    for (const AnimatorTransition& t : transitions_) {
        if (t.from == here && can_take(t)) return enter(t);
    }
    return std::nullopt;
}

}  // namespace engine
