#include "platform/core/content_rules.h"

namespace engine {
namespace {

std::vector<ContentRule>& rules() {
    static std::vector<ContentRule> all;  // filled by static initialisers, read after main starts
    return all;
}

}  // namespace

bool add_content_rule(ContentRule rule) {
    rules().push_back(rule);
    return true;
}

void run_content_rules(Component& component, ContentProblems& problems) {
    for (ContentRule rule : rules()) rule(component, problems);
}

}  // namespace engine
