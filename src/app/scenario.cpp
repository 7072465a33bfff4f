#include "app/scenario.h"

#include <map>
#include <sstream>

#include "platform/core/content.h"

namespace app {
namespace {

// verb -> (minimum, maximum) number of arguments
const std::map<std::string, std::pair<size_t, size_t>>& verbs() {
    static const std::map<std::string, std::pair<size_t, size_t>> v = {
        {"seed", {1, 1}},    {"pref", {3, 3}},    {"start", {0, 1}},   {"run", {1, 1}},
        {"frames", {1, 1}},  {"until", {1, 8}},   {"click", {1, 1}},   {"hold", {1, 1}},
        {"release", {1, 1}}, {"key", {1, 1}},     {"keydown", {1, 1}}, {"keyup", {1, 1}},
        {"axis", {2, 2}},    {"call", {2, 3}},    {"set", {3, 3}},     {"send", {2, 3}},
        {"expect", {1, 6}},  {"drive", {1, 2}},   {"touch", {3, 4}},   {"screenshot", {1, 1}},
    };
    return v;
}

bool tokenize(const std::string& line, std::vector<ScenarioToken>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            std::string s;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                if (d == '\\' && i < line.size()) {
                    const char e = line[i++];
                    s += e == 'n' ? '\n' : e;
                } else if (d == '"') {
                    closed = true;
                    break;
                } else {
                    s += d;
                }
            }
            if (!closed) {
                error = "a string is not closed with \"";
                return false;
            }
            out.push_back({s, true});
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                ++i;
            out.push_back({line.substr(start, i - start), false});
        }
    }
    return true;
}

}  // namespace

bool parse_scenario(const std::string& text, const std::string& file, Scenario& out, std::string& error) {
    out.file = file;
    out.lines.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::vector<ScenarioToken> tokens;
        std::string why;
        if (!tokenize(line, tokens, why)) {
            error = file + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        if (tokens.empty()) continue;
        ScenarioLine l;
        l.line = number;
        l.verb = tokens.front().text;
        l.args.assign(tokens.begin() + 1, tokens.end());
        auto it = verbs().find(l.verb);
        if (it == verbs().end() || tokens.front().quoted) {
            error = file + ":" + std::to_string(number) + ": unknown command '" + l.verb + "'";
            return false;
        }
        if (l.args.size() < it->second.first || l.args.size() > it->second.second) {
            error = file + ":" + std::to_string(number) + ": '" + l.verb + "' takes " +
                    std::to_string(it->second.first) +
                    (it->second.first == it->second.second ? "" : " to " + std::to_string(it->second.second)) +
                    " argument(s), got " + std::to_string(l.args.size());
            return false;
        }
        out.lines.push_back(std::move(l));
    }
    return true;
}

const char* scenario_help_text() {
    return R"(
scenario lines (one a line, # starts a comment, strings in double quotes):
  before start: seed N | pref int KEY N | pref string KEY "V"
  start [SCENE] | run SECONDS | frames N | until CONDITION [within SECONDS]
  click|hold|release TARGET | key|keydown|keyup NAME | axis Vertical|Horizontal|Jump V|none
  call TARGET Class.method [ARG] | set TARGET Class.field V | send TARGET MESSAGE [ARG]
  drive TARGET (a route) | screenshot NAME (with --screenshot DIR) | expect CONDITION
conditions:
  active TARGET true|false | scene NAME | text TARGET "V" | field TARGET Class.field V
  pref int KEY N | pref string KEY "V" | pref absent KEY | timescale V | log "TEXT"
  count EVENT N | count component Class N | playing TARGET true|false | quit
  every line must run: once the game quits only expectations may follow, and one
  of them must be 'expect quit' (or 'expect count quit N')
TARGET:
  "A/B/C"               an object path, roots first, then any depth
  "@Class", "@Class#N"  the object of the first (N-th) enabled component of that class
  "TARGET>Class.field"  the object that reference field points to
exit codes: 0 all held, 1 an expectation failed, 2 a line could not be read or carried out
)";
}

bool load_scenario(const std::string& path, Scenario& out, std::string& error) {
    std::string text;
    if (!engine::read_text_file(path, text)) {
        error = path + ": cannot read the scenario";
        return false;
    }
    return parse_scenario(text, path, out, error);
}

}  // namespace app
