/*
 * Reads scenario scripts, both as lines to run and as a source of command-line flags.
 * load_scenario reads the text, and parse_scenario splits each line into tokens and checks the
 * verb and argument count against ScenarioRunner's tables; nothing is run here. Separately,
 * parse_options_with_scenario_header parses the command line to find the scenario, gathers flags
 * from the comments at its top, and parses both together with the command line last. The same
 * tokenizer serves script lines and the header's args.
 */
#include "app/scenario.h"

#include <filesystem>
#include <sstream>
#include <system_error>

#include "app/scenario_runner.h"
#include "platform/core/content.h"

namespace app {
namespace {

// Appends to `out` and fails only on an unclosed string. The line `expect "A B" 3 # note` gives
// expect, A B (marked quoted) and 3. A blank or comment line succeeds with no tokens.
bool tokenize(const std::string& line, std::vector<ScenarioToken>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // getline leaves the '\r' of a CRLF line in place, so it counts as a blank.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Reached only outside quotes. A target such as "@Car#2" must therefore be quoted, or
            // everything from the # on is dropped.
            break;
        } else if (c == '"') {
            std::string s;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char d = line[i++];
                // \n becomes a newline and any other escaped character stands for itself, so \"
                // puts a quote in the string. A backslash that ends the line is kept as it is, and
                // the string then counts as unclosed.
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
            // Pushed even when empty, so "" counts as an argument.
            out.push_back({s, true});
        } else {
            const size_t start = i;
            // A quote inside a bare word does not start a string: ab"c d" gives the two words ab"c
            // and d".
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                ++i;
            out.push_back({line.substr(start, i - start), false});
        }
    }
    return true;
}

// With limits 1 and 2 and three arguments given, the message says "takes 1 to 2 argument(s), got
// 3"; equal limits print one number.
std::string arity_error(const ScenarioRunner::Verb& v, size_t got) {
    const std::string range = std::to_string(v.min_args) +
                              (v.min_args == v.max_args ? "" : " to " + std::to_string(v.max_args));
    return "'" + std::string(v.name) + "' takes " + range + " argument(s), got " + std::to_string(got);
}

// "  USAGE   HELP", the help on a line of its own under a usage too long for the column.
void help_row(std::string& out, const char* usage, const char* help) {
    // Keeps at least two spaces before the help: a row of 38 characters gets two, and one of 39
    // moves its help to the next line.
    const size_t column = 40;
    std::string row = std::string("  ") + usage;
    row += row.size() + 1 < column ? std::string(column - row.size(), ' ') : "\n" + std::string(column, ' ');
    out += row + help + "\n";
}

// The verbs and conditions come from the runner's own tables, so an entry added there shows up
// here without a change.
std::string help_text() {
    std::string out = "\nscenario lines (one a line, # starts a comment, strings in double quotes):\n";
    for (const ScenarioRunner::Verb& v : ScenarioRunner::verbs()) help_row(out, v.usage, v.help);
    out += "conditions (after expect or until):\n";
    for (const ScenarioRunner::Condition& c : ScenarioRunner::conditions()) help_row(out, c.usage, c.help);
    return out + R"(  every line must run: once the game quits only expectations may follow, and one
  of them must be 'expect quit' (or 'expect count quit N')
TARGET:
  "A/B/C"               an object path, roots first, then any depth
  "@Class", "@Class#N"  the object of the first (N-th) enabled component of that class
  "TARGET>Class.field"  the object that reference field points to
exit codes: 0 all held, 1 an expectation failed, 2 a line could not be read or carried out
)";
}

}  // namespace

// Stops at the first bad line, leaving the lines before it in `out`. Only the verb and the number
// of arguments are checked, not what the arguments mean. Text with no commands succeeds with an
// empty list.
bool parse_scenario(const std::string& text, const std::string& file, Scenario& out, std::string& error) {
    out.file = file;
    out.lines.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the numbers in messages match the file.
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
        const ScenarioRunner::Verb* verb = ScenarioRunner::find_verb(l.verb);
        // A verb must be a bare word; a quoted one is refused even if the name is known. The null
        // test also has to come before the argument limits are read below.
        if (!verb || tokens.front().quoted) {
            error = file + ":" + std::to_string(number) + ": unknown command '" + l.verb + "'";
            return false;
        }
        if (l.args.size() < verb->min_args || l.args.size() > verb->max_args) {
            error = file + ":" + std::to_string(number) + ": " + arity_error(*verb, l.args.size());
            return false;
        }
        out.lines.push_back(std::move(l));
    }
    return true;
}

const char* scenario_help_text() {
    // Built on the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static const std::string text = help_text();
    return text.c_str();
}

bool load_scenario(const std::string& path, Scenario& out, std::string& error) {
    std::string text;
    if (!engine::read_text_file(path, text)) {
        error = path + ": cannot read the scenario";
        return false;
    }
    return parse_scenario(text, path, out, error);
}

namespace {

constexpr int kHeaderLines = 5;  // lines at the top where the header may be

// "# NAME: VALUE" (spaces optional round the name) gives VALUE, trimmed.
bool header_value(const std::string& line, const char* name, std::string& value) {
    size_t i = 0;
    // To the tokenizer such a line is a plain comment, so header lines never become commands.
    if (line.empty() || line[0] != '#') return false;
    i = line.find_first_not_of(' ', 1);
    const std::string key = std::string(name) + ":";
    // The colon is part of the key, so "# games: x" does not match "game".
    if (i == std::string::npos || line.compare(i, key.size(), key) != 0) return false;
    const size_t begin = line.find_first_not_of(" \t", i + key.size());
    const size_t end = line.find_last_not_of(" \t\r");
    // For "# game: snow" with a CRLF ending, begin is 8 and end is 11, which gives the four
    // characters of "snow".
    value = begin == std::string::npos ? "" : line.substr(begin, end - begin + 1);
    return true;
}

// The content folder a header names: beside the scenario or above it.
std::string find_content(const std::filesystem::path& scenario, const std::string& dir) {
    namespace fs = std::filesystem;
    if (fs::path(dir).is_absolute()) return dir;
    std::error_code ec;
    // The nearest folder wins: for /a/b/run.scn and "content" it tries /a/b/content, /a/content,
    // then /content. The path is made absolute first so the climb can go above the working
    // directory.
    for (fs::path at = fs::absolute(scenario, ec).parent_path(); !at.empty(); at = at.parent_path()) {
        if (fs::is_directory(at / dir, ec)) return (at / dir).string();
        // The parent of the root is the root itself, so without this the loop would not end.
        if (at == at.parent_path()) break;
    }
    return dir;  // the game then names the folder it could not find
}

}  // namespace

// Appends flags in the order of the header lines, each name and value as separate words. A file
// without header lines succeeds and adds nothing. On failure `flags` may already hold some
// entries.
bool scenario_header_flags(const std::string& path, std::vector<std::string>& flags, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::filesystem::path folder = std::filesystem::path(path).lexically_normal();
        if (folder.filename().empty()) folder = folder.parent_path();  // "campaign/"
        error = path + " is a folder of scenario steps: run each step with --scenario STEP.scn and one --data-dir "
                "they share, or all of them with ctest -R scenario." + folder.filename().string();
        return false;
    }
    std::string text;
    if (!engine::read_text_file(path, text)) {
        error = path + ": cannot read the scenario";
        return false;
    }
    std::istringstream in(text);
    std::string line, value;
    // The count is tested before getline, so nothing past the header lines is read.
    for (int n = 1; n <= kHeaderLines && std::getline(in, line); ++n) {
        if (header_value(line, "game", value)) {
            // An empty value is still pushed as a word, so --game refuses it instead of taking the
            // flag after it.
            flags.insert(flags.end(), {"--game", value});
        } else if (header_value(line, "content", value)) {
            flags.insert(flags.end(), {"--content", find_content(path, value)});
        } else if (header_value(line, "args", value)) {
            std::vector<ScenarioToken> words;
            // Quotes keep blanks together: `--scene "Level 7" --fps 30` gives four words.
            if (!tokenize(value, words, error)) {
                error = path + ":" + std::to_string(n) + ": # args: " + error;
                return false;
            }
            for (const ScenarioToken& w : words) flags.push_back(w.text);
        }
    }
    return true;
}

ParseResult parse_options_with_scenario_header(int argc, const char* const* argv) {
    ParseResult first = parse_options(argc, argv);
    const Options& o = first.options;
    // Help and version requests return before the scenario is opened, so they work even when it
    // cannot be read.
    if (!first.error.empty() || o.scenario.empty() || o.help || o.version) return first;
    std::vector<std::string> flags;
    std::string error;
    if (!scenario_header_flags(o.scenario, flags, error)) {
        first.error = error;
        return first;
    }
    if (flags.empty()) return first;
    // parse_options skips the first word, so argv[0] fills that place. The pointers added next
    // refer to strings in `flags`, which must not change until the last parse is done. The options
    // copy their text, so the result outlives both vectors.
    std::vector<const char*> words{argv[0]};
    for (const std::string& f : flags) words.push_back(f.c_str());
    // A header of its own must read, so its mistakes name the scenario.
    if (ParseResult header = parse_options(static_cast<int>(words.size()), words.data()); !header.error.empty()) {
        header.error = o.scenario + ": header: " + header.error;
        return header;
    }
    // The command line comes last so its values win: --fps 30 in the header and --fps 60 here give
    // 60. Parsing the header alone first also stops one that ends in a flag without its value from
    // taking the user's first word.
    words.insert(words.end(), argv + 1, argv + argc);
    // Checks across options run again on the joined words, so --verbose in the header and --quiet
    // on the command line are still refused.
    return parse_options(static_cast<int>(words.size()), words.data());
}

}  // namespace app
