/*
 * Works out the player's folders from the environment, builds paths from them and brings over a
 * game's settings from the older place. from_environment keeps both the bare data home and the
 * program's folder inside it; old_settings starts from the first, game_data from the second.
 * adopt_old_settings copies from one to the other and writes only to the new place.
 */
#include "platform/core/data_folders.h"

#include <cstdlib>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/settings_file.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// $NAME when it is an absolute path, else HOME/fallback, else empty.
fs::path base_folder(const char* name, const char* home, const char* fallback) {
    // A variable that is unset, empty or relative falls through to HOME: "data" is skipped,
    // "/srv/data" is taken.
    if (const char* xdg = std::getenv(name); xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
    if (home && *home) return fs::path(home) / fallback;
    return {};
}

}  // namespace

DataFolders DataFolders::from_environment() {
    const char* home = std::getenv("HOME");
    DataFolders f;
    f.old_data_ = base_folder("XDG_DATA_HOME", home, ".local/share");
    f.data_ = f.old_data_.empty() ? fs::path(".") / (std::string(".") + kProgram + "-data") : f.old_data_ / kProgram;
    const fs::path state = base_folder("XDG_STATE_HOME", home, ".local/state");
    const fs::path cache = base_folder("XDG_CACHE_HOME", home, ".cache");
    // Skipped when the base is empty, as joining would give the relative path "snowplow" in the
    // working folder.
    if (!state.empty()) f.state_ = state / kProgram;
    if (!cache.empty()) f.cache_ = cache / kProgram;
    return f;
}

fs::path DataFolders::old_settings(const std::string& game) const {
    return old_data_.empty() ? fs::path() : old_data_ / game / "settings.json";
}

bool DataFolders::adopt_old_settings(const std::string& game) const {
    const fs::path old_file = old_settings(game);
    const fs::path new_file = game_data(game) / "settings.json";
    // When symlink_status fails for a reason other than a missing path, its type is not not_found,
    // so a place that cannot be looked at also counts as taken.
    std::error_code ec;
    // Already adopted, or a newer start: the new file (even a dangling link) wins.
    if (old_file.empty() || fs::symlink_status(new_file, ec).type() != fs::file_type::not_found) return false;
    if (!fs::exists(old_file, ec)) return false;
    std::string text, reason;
    if (!settings_file::read_whole_file(old_file, text, reason)) {
        Log::warning("settings: cannot read the older " + old_file.string() + " (" + reason +
                     "); starting without it");
        return false;
    }
    if (!create_private_folders(new_file.parent_path(), ec) ||
        !settings_file::write_atomically(new_file, text, reason)) {
        Log::warning("settings: cannot copy " + old_file.string() + " to " + new_file.string() + " (" +
                     (ec ? ec.message() : reason) + ")");
        return false;
    }
    Log::info("settings: copied " + old_file.string() + " to " + new_file.string() + "; the old file stays");
    return true;
}

}  // namespace engine
