// The scenario language's tables against what --help prints and what the
// README's Scenarios section says, so the three cannot drift apart.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/scenario.h"
#include "app/scenario_runner.h"

namespace {

using app::ScenarioRunner;

// The README's "## Scenarios" section.
std::string readme_scenarios() {
    std::ifstream in(std::string(SNOWPLOW_TEST_DIR) + "/../README.md");
    const std::string text(std::istreambuf_iterator<char>(in), {});
    const size_t start = text.find("\n## Scenarios\n");
    if (start == std::string::npos) return {};
    return text.substr(start, text.find("\n## ", start + 1) - start);
}

// "pref int KEY N | pref string KEY \"V\"" -> its two forms.
std::vector<std::string> forms(const std::string& usage) {
    std::vector<std::string> out;
    for (size_t from = 0;;) {
        const size_t bar = usage.find(" | ", from);
        out.push_back(usage.substr(from, bar - from));
        if (bar == std::string::npos) return out;
        from = bar + 3;
    }
}

// A row of --help starts with the usage, then its help on that line or the next.
bool help_has_row(const std::string& help, const std::string& usage) {
    const size_t at = help.find("\n  " + usage);
    const size_t after = at + 3 + usage.size();
    return at != std::string::npos && after < help.size() && (help[after] == ' ' || help[after] == '\n');
}

std::string first_word(const std::string& s) { return s.substr(0, s.find(' ')); }

// The README's list of lines: one entry a bullet, up to the one on TARGET.
std::vector<std::string> readme_bullets(const std::string& section) {
    std::vector<std::string> out;
    for (size_t at = section.find("\n- "); at != std::string::npos; at = section.find("\n- ", at + 1)) {
        if (section.compare(at, 9, "\n- TARGET") == 0) break;
        out.push_back(section.substr(at + 3, section.find("\n- ", at + 1) - at - 3));
    }
    return out;
}

// The `code spans` of a bullet outside its (remarks), which name events, axes
// and flags rather than lines.
std::vector<std::string> spans_outside_remarks(const std::string& bullet) {
    std::vector<std::string> out;
    int depth = 0;
    bool in_span = false;
    for (const char c : bullet) {
        if (c == '`' && depth == 0) {
            if (!in_span) out.emplace_back();
            in_span = !in_span;
        } else if (in_span) {
            out.back() += c;
        } else if (c == '(' || c == ')') {
            depth += c == '(' ? 1 : -1;
        }
    }
    return out;
}

// Every form a row's usage gives, and its bare name.
template <class Row>
std::set<std::string> table_forms(const std::vector<Row>& rows) {
    std::set<std::string> out;
    for (const Row& row : rows) {
        out.insert(row.name);
        for (const std::string& f : forms(row.usage)) out.insert(f);
    }
    return out;
}

}  // namespace

TEST(ScenarioTable, EveryVerbAndConditionIsInTheHelpAndTheReadme) {
    const std::string help = app::scenario_help_text();
    const std::string readme = readme_scenarios();
    ASSERT_FALSE(readme.empty()) << "README.md has no '## Scenarios' section";
    auto check = [&](const char* name, const char* usage) {
        EXPECT_TRUE(help_has_row(help, usage)) << name << " missing from --help";
        for (const std::string& f : forms(usage)) {
            EXPECT_EQ(first_word(f), name) << usage;
            EXPECT_NE(readme.find("`" + f + "`"), std::string::npos) << "README's Scenarios lack `" << f << "`";
        }
    };
    for (const ScenarioRunner::Verb& v : ScenarioRunner::verbs()) check(v.name, v.usage);
    for (const ScenarioRunner::Condition& c : ScenarioRunner::conditions()) check(c.name, c.usage);
}

// The bullets name verbs; the one on `expect CONDITION` names conditions after it.
TEST(ScenarioTable, TheReadmeListsNoLineTheTablesLack) {
    const std::set<std::string> verbs = table_forms(ScenarioRunner::verbs());
    const std::set<std::string> conditions = table_forms(ScenarioRunner::conditions());
    const std::vector<std::string> bullets = readme_bullets(readme_scenarios());
    ASSERT_FALSE(bullets.empty());
    bool saw_conditions = false;
    for (const std::string& bullet : bullets) {
        const std::vector<std::string> spans = spans_outside_remarks(bullet);
        const bool of_conditions = !spans.empty() && spans.front() == "expect CONDITION";
        saw_conditions |= of_conditions;
        for (size_t i = of_conditions ? 1 : 0; i < spans.size(); ++i) {
            const std::set<std::string>& known = of_conditions ? conditions : verbs;
            EXPECT_TRUE(known.count(spans[i])) << "README's `" << spans[i] << "` is no "
                                               << (of_conditions ? "condition" : "verb") << " form of the table";
        }
    }
    EXPECT_TRUE(saw_conditions) << "no README bullet starts with `expect CONDITION`";
}

// The parser takes each verb's arity from the table: its fewest and most
// arguments read, one fewer or one more is refused naming the line.
TEST(ScenarioTable, TheParserReadsEachVerbsArityFromTheTable) {
    auto line = [](const char* name, size_t args) {
        std::string l = name;
        for (size_t i = 0; i < args; ++i) l += " x";
        return "# a comment\n" + l + "\n";
    };
    for (const ScenarioRunner::Verb& v : ScenarioRunner::verbs()) {
        app::Scenario s;
        std::string error;
        EXPECT_TRUE(app::parse_scenario(line(v.name, v.min_args), "t.scn", s, error)) << error;
        EXPECT_TRUE(app::parse_scenario(line(v.name, v.max_args), "t.scn", s, error)) << error;
        const std::string refused = std::string("t.scn:2: '") + v.name + "' takes ";
        EXPECT_FALSE(app::parse_scenario(line(v.name, v.max_args + 1), "t.scn", s, error));
        EXPECT_EQ(error.rfind(refused, 0), 0u) << error;
        if (v.min_args == 0) continue;
        EXPECT_FALSE(app::parse_scenario(line(v.name, v.min_args - 1), "t.scn", s, error));
        EXPECT_EQ(error.rfind(refused, 0), 0u) << error;
    }
}
