#include "platform/core/content_rules.h"

#include <typeindex>
#include <unordered_map>

#include "platform/core/component.h"

namespace engine {
namespace {

struct Rule {
    ContentRuleFilter applies;
    ContentRule check;
};

std::vector<Rule>& rules() {
    static std::vector<Rule> all;  // filled by static initialisers, read after main starts
    return all;
}

// The rules for each component class met so far, in the order they were added:
// a scene holds hundreds of components of a few dozen classes, and asking every
// rule about every component costs a walk of the class tree per question.
const std::vector<size_t>& rules_for(const Component& component) {
    static std::unordered_map<std::type_index, std::vector<size_t>> by_class;
    static size_t known_rules = 0;
    if (known_rules != rules().size()) {  // a rule added since: ask again
        by_class.clear();
        known_rules = rules().size();
    }
    auto [it, added] = by_class.try_emplace(std::type_index(typeid(component)));
    if (added)
        for (size_t i = 0; i < rules().size(); ++i)
            if (rules()[i].applies(component)) it->second.push_back(i);
    return it->second;
}

}  // namespace

bool add_content_rule(ContentRuleFilter applies, ContentRule rule) {
    rules().push_back({applies, rule});
    return true;
}

bool has_content_rules(const Component& component) { return !rules_for(component).empty(); }

void run_content_rules(Component& component, ContentProblems& problems) {
    for (size_t i : rules_for(component)) rules()[i].check(component, problems);
}

}  // namespace engine
