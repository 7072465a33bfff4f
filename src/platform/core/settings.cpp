#include "platform/core/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/content.h"
#include "platform/core/log.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int kFormatVersion = 1;
// How many "<name>.corrupt-N" names are tried before giving up; each bad
// start keeps one, so this only runs out if something is badly wrong.
constexpr int kMaxKeptAside = 1000;

std::string errno_text(int err) { return std::error_code(err, std::generic_category()).message(); }

bool read_whole_file(const fs::path& path, std::string& text, std::string& reason) {
    if (!read_text_file(path, text)) {
        reason = "cannot open it: " + errno_text(errno);
        return false;
    }
    return true;
}

bool int_from_json(const json& j, int& out) {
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

// Reads the values of a parsed file into `values`, dropping (and naming in
// `bad`) each one that does not fit; keys of a newer version go to `unknown`.
template <typename Map>
void read_values(const json& doc, Map& values, std::map<std::string, std::string>& unknown, int& version,
                 std::vector<std::string>& bad) {
    version = kFormatVersion;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "version") {
            int v = 0;
            if (int_from_json(it.value(), v) && v >= 1) version = v;
            else bad.push_back("version");
        } else if (key != "ints" && key != "strings") {
            unknown[key] = it.value().dump(-1, ' ', false, json::error_handler_t::replace);
        }
    }
    if (!doc.contains("version")) bad.push_back("version");
    if (auto ints = doc.find("ints"); ints != doc.end()) {
        if (!ints->is_object()) bad.push_back("ints");
        else
            for (auto it = ints->begin(); it != ints->end(); ++it) {
                int v = 0;
                if (int_from_json(it.value(), v)) values[it.key()] = v;
                else bad.push_back("ints." + it.key());
            }
    }
    if (auto strings = doc.find("strings"); strings != doc.end()) {
        if (!strings->is_object()) bad.push_back("strings");
        else
            for (auto it = strings->begin(); it != strings->end(); ++it) {
                if (!it.value().is_string() || values.count(it.key())) bad.push_back("strings." + it.key());
                else values[it.key()] = it.value().get<std::string>();
            }
    }
}

fs::path numbered_aside(const fs::path& file, int n) {
    fs::path p = file;
    p += ".corrupt-" + std::to_string(n);
    return p;
}

// Moves `file` (or, with `keep_original`, copies it) to the first free
// "<file>.corrupt-N" without ever replacing an existing file (link() refuses
// to; rename() and a copy are the fallbacks for file systems without hard
// links). A hard link is a copy here because saves replace the file with a
// new one. Empty path when it could not be done.
fs::path keep_aside(const fs::path& file, bool keep_original) {
    for (int n = 1; n <= kMaxKeptAside; ++n) {
        fs::path candidate = numbered_aside(file, n);
        if (::link(file.c_str(), candidate.c_str()) == 0) {
            if (!keep_original) ::unlink(file.c_str());
            return candidate;
        }
        if (errno == EEXIST) continue;
        std::error_code ec;
        if (fs::exists(candidate, ec) || ec) continue;
        if (keep_original) return fs::copy_file(file, candidate, ec) ? candidate : fs::path();
        if (::rename(file.c_str(), candidate.c_str()) == 0) return candidate;
        return {};
    }
    return {};
}

bool write_all(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

void sync_folder(const fs::path& folder) {
    // Makes the rename itself durable; a failure here loses nothing already written.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool write_atomically(const fs::path& file, const std::string& text, std::string& reason) {
    fs::path folder = file.parent_path();
    std::error_code ec;
    if (!folder.empty() && !fs::is_directory(folder, ec) && !fs::create_directories(folder, ec) && ec) {
        reason = "cannot create folder " + folder.string() + ": " + ec.message();
        return false;
    }
    fs::path tmp = file;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = "cannot create " + tmp.string() + ": " + errno_text(errno);
        return false;
    }
    bool ok = write_all(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), file.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        reason = errno_text(err);
        return false;
    }
    sync_folder(folder);
    return true;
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
    // with a plain file: they go to where the link points instead.
    if (fs::is_symlink(fs::symlink_status(file_, ec))) {
        const fs::path resolved = fs::weakly_canonical(file_, ec);
        if (!ec) target_ = resolved;
    }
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
    if (!read_whole_file(target_, text, report.message)) {
        recover(report);
        return report;
    }
    load(text, report);
    return report;
}

void Settings::load(const std::string& text, OpenReport& report) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        report.message = doc.is_discarded() ? (text.find_first_not_of(" \t\r\n") == std::string::npos
                                                   ? "the file is empty"
                                                   : "not valid JSON")
                                            : "not a JSON object";
        recover(report);
        return;
    }
    read_values(doc, values_, unknown_, version_, report.bad_keys);
    if (!report.bad_keys.empty()) drop_bad_keys(report);
}

void Settings::drop_bad_keys(OpenReport& report) {
    report.message = "bad value for " + report.bad_keys.front();
    report.kept_aside = keep_aside(target_, true);
    const std::string kept = report.kept_aside.empty() ? "could not keep a copy of it"
                                                       : "kept a copy as " + report.kept_aside.string();
    for (const std::string& key : report.bad_keys)
        Log::warning("settings: " + file_.string() + ": dropped \"" + key + "\", whose value is not valid (" + kept +
                     "; every other value is kept)");
    // Rewrite the file without the bad values at the next save.
    dirty_ = true;
}

void Settings::recover(OpenReport& report) {
    report.recovered = true;
    report.kept_aside = keep_aside(target_, false);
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
    if (reason.empty() && write_atomically(target_, to_text(), reason)) {
        dirty_ = false;
        return true;
    }
    Log::error("settings: could not save " + file_.string() + ": " + reason);
    return false;
}

void Settings::set_on_write(std::function<void(const std::string& key, const std::string& value)> cb) {
    on_write_ = std::move(cb);
}

void Settings::clear() {
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

fs::path default_data_dir(const std::string& game) {
    // Relative XDG paths are to be ignored, as the base-directory rules say.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / game;
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / game;
    return fs::path(".") / ("." + game + "-data");
}

}  // namespace engine
