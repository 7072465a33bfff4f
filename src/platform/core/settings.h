#pragma once
// The stored settings: the game's persistent key -> int or string map (best
// scores, volume, the chosen level...), kept in one JSON file.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

class Settings {
public:
    Settings() = default;  // in memory only until open()

    struct OpenReport {
        bool fresh = false;                  // no file yet
        bool recovered = false;              // the file was unreadable and was kept aside
        std::filesystem::path kept_aside;    // where the unreadable file went
        std::string message;                 // what was wrong with it
    };

    // Reads `file`, replacing the values held. A missing file gives fresh,
    // empty settings. A file that cannot be used (corrupt, truncated, empty,
    // wrong shape) is moved aside to "<name>.corrupt-N" next to it, with one
    // warning naming both paths, and the settings start empty. The bad file
    // is never deleted or overwritten.
    OpenReport open(std::filesystem::path file);

    // Missing or string-typed keys give the fallback.
    int get_int(const std::string& key, int fallback = 0) const;
    // Missing or int-typed keys give the fallback.
    std::string get_string(const std::string& key, const std::string& fallback = "") const;
    // A key holds one type at a time: writing replaces whatever was there.
    void set_int(const std::string& key, int value);
    void set_string(const std::string& key, const std::string& value);
    bool has_key(const std::string& key) const;

    // Writes "<file>.tmp", syncs it and renames it over the file, so a crash
    // leaves either the old or the new file whole. Does nothing when nothing
    // changed since the last save, or before open(). On failure logs one
    // error naming the path and the reason and returns false; the values
    // stay dirty so a later save can retry.
    bool save();
    bool dirty() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

    // Called on every write with the key and the value as text.
    void set_on_write(std::function<void(const std::string& key, const std::string& value)> cb);

    void clear();  // tests only: forget all values (not the file)

private:
    using Value = std::variant<int, std::string>;

    void store(const std::string& key, Value value, const std::string& as_text);
    void recover(OpenReport& report);
    std::string to_text() const;

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;
    std::string blocked_;  // why save() must not write the file; empty when it may
    std::function<void(const std::string&, const std::string&)> on_write_;
};

// $XDG_DATA_HOME/<game>/ or, without it, $HOME/.local/share/<game>/, and
// "./.<game>-data" when there is no HOME either.
std::filesystem::path default_data_dir(const std::string& game);

}  // namespace engine
