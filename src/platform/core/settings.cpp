#include "platform/core/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/settings_file.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;

bool int_from_json(const json& j, int& out) {
    // Unsigned values are tested before the conversion to int64_t, which could wrap:
    // 18446744073709551615 would turn into -1 and pass the range test below. Negative numbers take
    // the other branch, and fractions such as 2.5 are refused there.
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) return false;
    } else if (!j.is_number_integer()) {
        return false;
    }
    auto v = j.get<int64_t>();
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// The file is walked here, not by the JSON library, so that one bad value
// (a number past a double, a lone surrogate escape, nesting past
// kMaxSettingsDepth) costs only its key: the library refuses the whole text
// for the first two and recurses through the third. Only a broken structure
// (unbalanced brackets, a missing comma) makes the file unreadable. The walk
// keeps its open brackets in a vector, never on the call stack.

// One "key": value of an object, as spans of the file's text.
struct Member {
    size_t key_begin = 0, key_end = 0;  // the key with its quotes
    size_t begin = 0, end = 0;          // the value
    std::string problem;                // why the value cannot be kept, when the walk already knows
};

void skip_space(std::string_view t, size_t& pos) {
    while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t' || t[pos] == '\n' || t[pos] == '\r')) ++pos;
}

int hex4(std::string_view t, size_t at) {
    if (at + 4 > t.size()) return -1;
    int v = 0;
    for (size_t i = at; i < at + 4; ++i) {
        const char c = t[i];
        const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// A quoted string from `pos`, left just past its closing quote. False when it never closes.
bool walk_string(std::string_view t, size_t& pos, std::string& problem) {
    ++pos;
    while (pos < t.size()) {
        const char c = t[pos++];
        if (c == '"') return true;
        if (c != '\\' || pos >= t.size()) continue;
        if (t[pos++] != 'u') continue;
        const int unit = hex4(t, pos);
        if (unit < 0xD800 || unit > 0xDFFF) continue;
        const bool paired = unit <= 0xDBFF && t.substr(pos + 4, 2) == "\\u" && hex4(t, pos + 6) >= 0xDC00 &&
                            hex4(t, pos + 6) <= 0xDFFF;
        if (paired) pos += 6;
        else if (problem.empty()) problem = "a string with a lone surrogate escape";
        pos += 4;
    }
    return false;
}

// A number or literal from `pos`: everything up to the next space or punctuation.
bool walk_scalar(std::string_view t, size_t& pos, std::string& problem) {
    const size_t begin = pos;
    while (pos < t.size() && std::string_view(" \t\r\n,:[]{}\"").find(t[pos]) == std::string_view::npos) ++pos;
    if (pos == begin) return false;
    const std::string token(t.substr(begin, pos - begin));
    if (problem.empty() && (token[0] == '-' || (token[0] >= '0' && token[0] <= '9')) &&
        std::isinf(std::strtod(token.c_str(), nullptr)))
        problem = "a number too large for a double";
    return true;
}

// One value from `pos`, nested inside `depth` levels already.
bool walk_value(std::string_view t, size_t& pos, int depth, std::string& problem) {
    enum class Want { value, value_or_close, key, key_or_close, colon, comma_or_close };
    std::vector<char> closers;  // the brackets still open, innermost last
    Want want = Want::value;
    for (;;) {
        skip_space(t, pos);
        if (pos >= t.size()) return false;
        const char c = t[pos];
        bool value_done = false;
        if ((want == Want::value_or_close || want == Want::key_or_close || want == Want::comma_or_close) &&
            !closers.empty() && c == closers.back()) {
            ++pos;
            closers.pop_back();
            value_done = true;
        } else if (want == Want::key || want == Want::key_or_close) {
            if (c != '"' || !walk_string(t, pos, problem)) return false;
            want = Want::colon;
        } else if (want == Want::colon) {
            if (c != ':') return false;
            ++pos;
            want = Want::value;
        } else if (want == Want::comma_or_close) {
            if (c != ',') return false;
            ++pos;
            want = closers.back() == '}' ? Want::key : Want::value;
        } else if (c == '{' || c == '[') {
            ++pos;
            closers.push_back(c == '{' ? '}' : ']');
            if (depth + static_cast<int>(closers.size()) > kMaxSettingsDepth && problem.empty())
                problem = "nested deeper than " + std::to_string(kMaxSettingsDepth) + " levels";
            want = c == '{' ? Want::key_or_close : Want::value_or_close;
        } else {
            if (!(c == '"' ? walk_string(t, pos, problem) : walk_scalar(t, pos, problem))) return false;
            value_done = true;
        }
        if (value_done) {
            if (closers.empty()) return true;
            want = Want::comma_or_close;
        }
    }
}

// The object at `pos` (which is `depth` levels deep, 1 for the file's own), member by member.
bool walk_object(std::string_view t, size_t& pos, int depth, std::vector<Member>& members) {
    skip_space(t, pos);
    if (pos >= t.size() || t[pos] != '{') return false;
    ++pos;
    skip_space(t, pos);
    if (pos < t.size() && t[pos] == '}') {
        ++pos;
        return true;
    }
    for (;;) {
        Member m;
        skip_space(t, pos);
        m.key_begin = pos;
        if (pos >= t.size() || t[pos] != '"' || !walk_string(t, pos, m.problem)) return false;
        m.key_end = pos;
        skip_space(t, pos);
        if (pos >= t.size() || t[pos] != ':') return false;
        ++pos;
        skip_space(t, pos);
        m.begin = pos;
        if (!walk_value(t, pos, depth, m.problem)) return false;
        m.end = pos;
        members.push_back(std::move(m));
        skip_space(t, pos);
        if (pos >= t.size()) return false;
        if (t[pos++] == '}') return true;
        if (t[pos - 1] != ',') return false;
    }
}

// Whether the text from `first` is one JSON value other than an object, and nothing after it.
bool is_other_json(std::string_view t, size_t first) {
    std::string ignored;
    if (t[first] == '{' || !walk_value(t, first, 0, ignored)) return false;
    skip_space(t, first);
    return first == t.size();
}

struct BadValue {
    std::string key;  // "ints.best"
    std::string why;
    int line = 0;     // 0 when the value is missing
};

// The values of a walked file. A member that repeats a key replaces it, as in any JSON reader.
class FileReader {
public:
    FileReader(std::string_view text, std::vector<BadValue>& bad) : t_(text), bad_(bad) {
        for (size_t i = 0; i < t_.size(); ++i)
            if (t_[i] == '\n') line_ends_.push_back(i);
    }

    // The members of an object by key, in key order; the key of a member that
    // cannot be decoded stays in its quoted form, and the member is bad.
    std::map<std::string, Member> by_key(const std::vector<Member>& members) const {
        std::map<std::string, Member> out;
        for (const Member& m : members) {
            const json key = parse(m.key_begin, m.key_end);
            if (key.is_string()) out[key.get<std::string>()] = m;
            else {
                Member bad = m;
                if (bad.problem.empty()) bad.problem = "a key that is not valid JSON";
                out[std::string(t_.substr(m.key_begin + 1, m.key_end - m.key_begin - 2))] = bad;
            }
        }
        return out;
    }

    // The member's value, or a discarded one after naming it as bad.
    json value(const std::string& key, const Member& m) const {
        if (!m.problem.empty()) return drop(key, m, m.problem);
        json v = parse(m.begin, m.end);
        return v.is_discarded() ? drop(key, m, "not valid JSON") : v;
    }

    json drop(const std::string& key, const Member& m, const std::string& why) const {
        bad_.push_back({key, why, line_of(m.begin)});
        return json(json::value_t::discarded);
    }

    int line_of(size_t pos) const {
        return 1 + static_cast<int>(std::lower_bound(line_ends_.begin(), line_ends_.end(), pos) - line_ends_.begin());
    }

    std::string_view text() const { return t_; }

private:
    json parse(size_t begin, size_t end) const { return json::parse(t_.substr(begin, end - begin), nullptr, false); }

    std::string_view t_;
    std::vector<BadValue>& bad_;
    std::vector<size_t> line_ends_;  // where each '\n' is, for line numbers
};

// The members of "ints" or "strings", or none after naming it as bad.
std::map<std::string, Member> section(const FileReader& file, const std::string& name, const Member& m) {
    std::vector<Member> members;
    size_t pos = m.begin;
    if (!walk_object(file.text(), pos, 2, members)) {
        file.drop(name, m, "not an object");
        return {};
    }
    return file.by_key(members);
}

// Reads the values of a walked file into `values`, dropping (and naming in
// `bad`) each one that does not fit; keys of a newer version go to `unknown`.
template <typename Map>
void read_values(const FileReader& file, const std::vector<Member>& members, Map& values,
                 std::map<std::string, std::string>& unknown, int& version, std::vector<BadValue>& bad) {
    version = kFormatVersion;
    const std::map<std::string, Member> top = file.by_key(members);
    for (const auto& [key, m] : top) {
        if (key == "ints" || key == "strings") continue;
        const json v = file.value(key, m);
        if (v.is_discarded()) continue;
        if (key != "version") unknown[key] = v.dump(-1, ' ', false, json::error_handler_t::replace);
        else if (int n = 0; int_from_json(v, n) && n >= 1) version = n;
        else file.drop("version", m, "not a whole number from 1");
    }
    if (!top.count("version")) bad.push_back({"version", "missing", 0});
    if (auto ints = top.find("ints"); ints != top.end())
        for (const auto& [key, m] : section(file, "ints", ints->second)) {
            const json v = file.value("ints." + key, m);
            int n = 0;
            if (v.is_discarded()) continue;
            if (int_from_json(v, n)) values[key] = n;
            else file.drop("ints." + key, m, "not a whole number that fits an int");
        }
    if (auto strings = top.find("strings"); strings != top.end())
        for (const auto& [key, m] : section(file, "strings", strings->second)) {
            const json v = file.value("strings." + key, m);
            if (v.is_discarded()) continue;
            if (!v.is_string()) file.drop("strings." + key, m, "not a string");
            else if (values.count(key)) file.drop("strings." + key, m, "the key already holds an int");
            else values[key] = v.get<std::string>();
        }
}

}  // namespace

Settings::OpenReport Settings::open(fs::path file) {
    file_ = std::move(file);
    target_ = file_;
    values_.clear();
    unknown_.clear();
    version_ = kFormatVersion;
    dirty_ = false;
    blocked_.clear();
    OpenReport report;
    std::error_code ec;
    // Saves replace the file by renaming over it, which would replace a link
    // with a plain file: they go to where the link points instead, and to
    // what a dangling link names, so the link stays a link.
    std::string reason;
    if (!settings_file::follow_links(file_, target_, reason)) {
        report.message = reason;
        blocked_ = reason;
        Log::warning("settings: cannot use " + file_.string() + " (" + reason + "); starting with defaults");
        return report;
    }
    settings_file::remove_stale_temp_files(target_);
    fs::file_status status = fs::status(target_, ec);
    if (status.type() == fs::file_type::not_found) {
        report.fresh = true;
        return report;
    }
    if (status.type() != fs::file_type::regular) {
        report.message = ec ? ec.message() : "not a regular file";
        blocked_ = report.message;
        Log::warning("settings: cannot use " + file_.string() + " (" + report.message + "); starting with defaults");
        return report;
    }
    std::string text;
    if (!settings_file::read_whole_file(target_, text, report.message)) {
        recover(report);
        return report;
    }
    load(text, report);
    return report;
}

void Settings::load(const std::string& text, OpenReport& report) {
    std::string_view body = text;
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);  // a byte-order mark, as JSON readers allow
    std::vector<Member> members;
    size_t pos = 0;
    bool whole = walk_object(body, pos, 1, members);
    skip_space(body, pos);
    if (!whole || pos != body.size()) {
        size_t first = 0;
        skip_space(body, first);
        report.message = first == body.size()                      ? "the file is empty"
                         : is_other_json(body, first)              ? "not a JSON object"
                                                                   : "not valid JSON";
        recover(report);
        return;
    }
    std::vector<BadValue> bad;
    const FileReader reader(body, bad);
    read_values(reader, members, values_, unknown_, version_, bad);
    if (bad.empty()) return;
    std::vector<std::string> what;
    for (const BadValue& b : bad) {
        report.bad_keys.push_back(b.key);
        what.push_back(file_.string() + (b.line ? ":" + std::to_string(b.line) : std::string()) + ": dropped \"" +
                       b.key + "\", " + b.why);
    }
    drop_bad_keys(report, what);
}

void Settings::drop_bad_keys(OpenReport& report, const std::vector<std::string>& what) {
    report.message = "bad value for " + report.bad_keys.front();
    report.kept_aside = settings_file::keep_aside(target_, true);
    const std::string kept = report.kept_aside.empty() ? "could not keep a copy of it"
                                                       : "kept a copy as " + report.kept_aside.string();
    for (const std::string& line : what) Log::warning("settings: " + line + " (" + kept + "; every other value is kept)");
    // Rewrite the file without the bad values at the next save.
    dirty_ = true;
}

void Settings::recover(OpenReport& report) {
    report.recovered = true;
    report.kept_aside = settings_file::keep_aside(target_, false);
    if (report.kept_aside.empty()) {
        // Saving now would replace the only copy of whatever the player had.
        blocked_ = "the unreadable file could not be moved aside";
        Log::warning("settings: " + file_.string() + " is unreadable (" + report.message +
                     ") and could not be moved aside; starting with defaults and not saving over it");
        return;
    }
    Log::warning("settings: " + file_.string() + " is unreadable (" + report.message + "); kept it as " +
                 report.kept_aside.string() + " and started with defaults");
}

// No conversion between types: a key holding the string "5" gives the fallback here, just as a
// missing key does.
int Settings::get_int(const std::string& key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : fallback;
}

std::string Settings::get_string(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void Settings::set_int(const std::string& key, int value) { store(key, value, std::to_string(value)); }

void Settings::set_string(const std::string& key, const std::string& value) { store(key, value, value); }

bool Settings::has_key(const std::string& key) const { return values_.count(key) != 0; }

std::string Settings::section(const std::string& name) const {
    const auto it = unknown_.find(name);
    return it == unknown_.end() ? std::string() : it->second;
}

// Rewriting an equal value does not mark the set dirty, but the callback still runs, after the
// value is in place. Storing the string "5" over the integer 5 counts as a change, since the types
// differ.
void Settings::store(const std::string& key, Value value, const std::string& as_text) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(key, std::move(value));
        dirty_ = true;
    } else if (it->second != value) {
        it->second = std::move(value);
        dirty_ = true;
    }
    if (on_write_) on_write_(key, as_text);
}

std::string Settings::to_text() const {
    json ints = json::object();
    json strings = json::object();
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) {
            ints[key] = *i;
        } else {
            strings[key] = std::get<std::string>(value);
        }
    }
    json doc = json::object();
    // Goes in before the known keys. read_values does not put version, ints or strings into
    // unknown_, so the two sets do not collide.
    for (const auto& [key, text] : unknown_) doc[key] = json::parse(text, nullptr, false);
    doc["version"] = std::max(version_, kFormatVersion);
    doc["ints"] = ints;
    doc["strings"] = strings;
    // Replace, not throw, on bytes that are not UTF-8: a bad name must not lose the save.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool Settings::save() {
    if (file_.empty() || !dirty_) return true;
    std::string reason = blocked_;
    std::error_code ec;
    if (reason.empty() && !create_private_folders(file_.parent_path(), ec))
        reason = "cannot create folder " + file_.parent_path().string() + ": " + ec.message();
    if (reason.empty() && settings_file::write_atomically(target_, to_text(), reason)) {
        dirty_ = false;
        return true;
    }
    Log::error("settings: could not save " + file_.string() + ": " + reason);
    return false;
}

void Settings::set_on_write(std::function<void(const std::string& key, const std::string& value)> cb) {
    on_write_ = std::move(cb);
}

// Drops the values but keeps the unknown keys and the version, which the next save still writes.
// The write callback is not told.
void Settings::clear() {
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

bool create_private_folders(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    fs::path p;
    for (const fs::path& part : folder) {
        p /= part;
        if (::mkdir(p.c_str(), 0700) == 0) {
            // The umask may have taken bits off, or (umask 0) left group and others in.
            const int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0) {
                ::fchmod(fd, 0700);
                ::close(fd);
            }
        } else if (errno != EEXIST) {
            ec = std::error_code(errno, std::generic_category());
            return false;
        }
    }
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

}  // namespace engine
