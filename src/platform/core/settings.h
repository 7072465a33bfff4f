#pragma once
// The stored settings: the game's persistent key -> int or string map (best
// scores, volume, the chosen level...), kept in one JSON file.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace engine {

// Limits of the settings file and of how it is written.
// Nesting levels of objects and arrays, the file's own object counted; a
// deeper value is dropped like any bad value.
constexpr int kMaxSettingsDepth = 64;
// Symbolic links followed from settings.json to the file (the kernel's own limit).
constexpr int kMaxSettingsLinks = 40;
// Fresh temporary names one save tries before it fails.
constexpr int kMaxSettingsTempNames = 100;
// "<name>.corrupt-N" names tried before giving up; each bad start keeps one,
// so this only runs out if something is badly wrong.
constexpr int kMaxSettingsKeptAside = 1000;

class Settings {
public:
    Settings() = default;  // in memory only until open()

    struct OpenReport {
        bool fresh = false;                  // no file yet
        bool recovered = false;              // the file was unreadable and was kept aside
        std::filesystem::path kept_aside;    // where a copy of the bad file went
        std::string message;                 // what was wrong with it
        std::vector<std::string> bad_keys;   // values dropped from a readable file ("ints.best")
    };

    // Reads `file`, replacing the values held. A missing file gives fresh,
    // empty settings. A file that cannot be read at all (corrupt, truncated,
    // empty, not an object) is moved aside to "<name>.corrupt-N" next to it,
    // with one warning naming both paths, and the settings start empty. In a
    // readable file a bad value (wrong type, out of range, a number past a
    // double, a lone surrogate escape, nested past kMaxSettingsDepth) drops
    // that key alone, with one warning naming it and its line: the rest is
    // kept, and a copy of the file is kept aside the same way. Only a broken
    // structure (brackets, commas, quotes) makes a file unreadable. The bad
    // file is never deleted or overwritten. Keys this version does not know
    // are kept and written back, so a newer version's file survives an older
    // version's save. A file that is a symbolic link is read and written
    // through the link, a dangling one too (the link stays a link).
    OpenReport open(std::filesystem::path file);

    // Missing or string-typed keys give the fallback.
    int get_int(const std::string& key, int fallback = 0) const;
    // Missing or int-typed keys give the fallback.
    std::string get_string(const std::string& key, const std::string& fallback = "") const;
    // A key holds one type at a time: writing replaces whatever was there.
    void set_int(const std::string& key, int value);
    void set_string(const std::string& key, const std::string& value);
    bool has_key(const std::string& key) const;
    // A top-level section of the file besides the stored values (such as
    // "controls"), as JSON text; empty when the file has none. It is written
    // back as it was read.
    std::string section(const std::string& name) const;

    // Writes a fresh temporary file next to it (created exclusively, never
    // through a link, 0600), syncs it and renames it over the file, so a
    // crash leaves either the old or the new file whole. A missing data
    // folder is made 0700. Does nothing when nothing
    // changed since the last save, or before open(). On failure logs one
    // error naming the path and the reason and returns false; the values
    // stay dirty so a later save can retry.
    bool save();
    bool dirty() const { return dirty_; }
    // The file's text as save() would write it.
    std::string to_text() const;
    const std::filesystem::path& file() const { return file_; }

    // Called on every write with the key and the value as text.
    void set_on_write(std::function<void(const std::string& key, const std::string& value)> cb);

    void clear();  // tests only: forget all values (not the file)

private:
    using Value = std::variant<int, std::string>;

    void store(const std::string& key, Value value, const std::string& as_text);
    void recover(OpenReport& report);
    void load(const std::string& text, OpenReport& report);
    void drop_bad_keys(OpenReport& report, const std::vector<std::string>& what);

    std::filesystem::path file_;
    std::filesystem::path target_;  // file_ with symbolic links followed: where the data is
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, std::string> unknown_;  // top-level keys of a newer version, as JSON text
    int version_ = 0;  // of the file read; never written lower than this version's own
    bool dirty_ = false;
    std::string blocked_;  // why save() must not write the file; empty when it may
    std::function<void(const std::string&, const std::string&)> on_write_;
};

// Makes `folder` and any missing folder above it, each readable by the player
// alone (0700) whatever the umask; folders already there keep their modes.
// False with `ec` when one cannot be made or the path is not a folder.
bool create_private_folders(const std::filesystem::path& folder, std::error_code& ec);

}  // namespace engine
