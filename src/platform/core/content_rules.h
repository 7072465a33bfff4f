#pragma once
// Checks of values that load (every type fits) but would spoil a level: an
// index past the end of its list, a collider with no size, an animation file
// that does not read. The scene loader runs every rule on every component it
// built, after the fields are filled; each problem becomes a warning (or, for
// files read later, an error under --check-content) naming the file, line,
// object and field. Rules register themselves next to their class:
//   ENGINE_CONTENT_RULE(CarMain, check_car_main);
// where check_car_main(CarMain&, ContentProblems&) is called for every
// CarMain (and subclass) the loader builds.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Content;

class ContentProblems {
public:
    virtual ~ContentProblems() = default;
    // `field` is the field's name on the component ("startupCar"); empty for the component as a whole.
    virtual void warn(std::string_view field, const std::string& message) = 0;
    virtual void error(std::string_view field, const std::string& message) = 0;
    // True under --check-content: worth reading the files the component will read when it runs.
    virtual bool checking_content() const = 0;
    // The game's content folder, where relative file names start; may be null.
    virtual const Content* content() const = 0;
};

// Whether a rule is for components of this one's class; the answer depends
// on the class alone, so it is asked once per class.
using ContentRuleFilter = bool (*)(const Component& component);
using ContentRule = void (*)(Component& component, ContentProblems& problems);

bool add_content_rule(ContentRuleFilter applies, ContentRule rule);
void run_content_rules(Component& component, ContentProblems& problems);
bool has_content_rules(const Component& component);

}  // namespace engine

#define ENGINE_CONTENT_RULE_CAT2(a, b) a##b
#define ENGINE_CONTENT_RULE_CAT(a, b) ENGINE_CONTENT_RULE_CAT2(a, b)
#define ENGINE_CONTENT_RULE(Class, function)                                                         \
    static const bool ENGINE_CONTENT_RULE_CAT(content_rule_, __LINE__) = ::engine::add_content_rule( \
        [](const ::engine::Component& c) { return dynamic_cast<const Class*>(&c) != nullptr; },      \
        [](::engine::Component& c, ::engine::ContentProblems& problems) {                            \
            function(dynamic_cast<Class&>(c), problems);                                             \
        })
