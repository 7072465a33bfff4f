#pragma once
// Where the player's files live, after the XDG base-directory rules: each
// kind under a folder named after the program, so the sibling games of this
// code base share one root and keep a folder each inside it.
//
//   progress  $XDG_DATA_HOME/snowplow/<game>/   (~/.local/share/snowplow/<game>/)
//   run logs  $XDG_STATE_HOME/snowplow/         (~/.local/state/snowplow/)
//   caches    $XDG_CACHE_HOME/snowplow/         (~/.cache/snowplow/)
#include <filesystem>
#include <string>

namespace engine {

class DataFolders {
public:
    // The folder named after the program inside each base folder.
    static constexpr const char* kProgram = "snowplow";

    // Read from XDG_DATA_HOME, XDG_STATE_HOME, XDG_CACHE_HOME and HOME now.
    // A relative XDG path is ignored, as the rules say. Without HOME either,
    // progress goes to "./.snowplow-data" and the others are empty (unused).
    static DataFolders from_environment();

    std::filesystem::path game_data(const std::string& game) const { return data_ / game; }
    const std::filesystem::path& state() const { return state_; }
    const std::filesystem::path& cache() const { return cache_; }
    // Where versions before the program's own folder kept a game's settings:
    // $XDG_DATA_HOME/<game>/settings.json. Empty without a data home.
    std::filesystem::path old_settings(const std::string& game) const;

    // Copies the older version's settings of `game` into game_data(game)
    // when that folder has no settings file yet, so an update loses no
    // progress. The old file is never changed or deleted, so an older build
    // still finds it. Logs one line either way it goes; true when it copied.
    bool adopt_old_settings(const std::string& game) const;

private:
    std::filesystem::path data_, state_, cache_, old_data_;
};

}  // namespace engine
