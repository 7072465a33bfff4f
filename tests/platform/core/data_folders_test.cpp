/*
 * Checks where DataFolders places game data, state and cache for given HOME and XDG variables, and
 * how settings from the older location are taken over. Each case sets the variables first and then
 * calls from_environment. The Environment helper restores them at the end of its scope, so cases
 * do not affect each other. The adoption test works on real files under a temporary root and reads
 * them back both as raw bytes and through Settings.
 */
#include "platform/core/data_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/core/log.h"
#include "platform/core/settings.h"

using engine::DataFolders;
namespace fs = std::filesystem;

namespace {

// Sets (or, with nullptr, unsets) the variables for one test and puts the old values back.
class Environment {
public:
    void set(const char* name, const char* value) {
        // Only the first change of a name records the old value; a second one would otherwise save
        // the test's own value as the original. The text is copied because setenv may invalidate
        // the pointer from getenv.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }

private:
    // nullopt means the variable was not set, which differs from being set to an empty string.
    std::map<std::string, std::optional<std::string>> saved_;
};

// Returns an empty string when the file cannot be opened, so a missing file fails a comparison
// with non-empty text.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(DataFolders, EachKindSitsUnderTheProgramsFolder) {
    struct Case {
        const char *home, *data, *state, *cache;
        const char *game_data, *old_settings, *state_dir, *cache_dir;
    };
    // In the third row the cache variable is set but empty, and falls back to the home folder like
    // the relative paths. Without HOME, game data goes below the working folder and the other
    // three paths are empty.
    const Case cases[] = {
        {"/home/p", nullptr, nullptr, nullptr, "/home/p/.local/share/snowplow/snow",
         "/home/p/.local/share/snow/settings.json", "/home/p/.local/state/snowplow", "/home/p/.cache/snowplow"},
        {"/home/p", "/x/data", "/x/state", "/x/cache", "/x/data/snowplow/snow", "/x/data/snow/settings.json",
         "/x/state/snowplow", "/x/cache/snowplow"},
        // Relative XDG paths are ignored.
        {"/home/p", "rel/data", "rel/state", "", "/home/p/.local/share/snowplow/snow",
         "/home/p/.local/share/snow/settings.json", "/home/p/.local/state/snowplow", "/home/p/.cache/snowplow"},
        {nullptr, nullptr, nullptr, nullptr, "./.snowplow-data/snow", "", "", ""},
    };
    for (const Case& c : cases) {
        // Created anew for each row and given all four variables, so neither the machine's values
        // nor the previous row's show through.
        Environment env;
        env.set("HOME", c.home);
        env.set("XDG_DATA_HOME", c.data);
        env.set("XDG_STATE_HOME", c.state);
        env.set("XDG_CACHE_HOME", c.cache);
        const DataFolders f = DataFolders::from_environment();
        const std::string where = std::string("HOME=") + (c.home ? c.home : "(none)");
        EXPECT_EQ(f.game_data("snow"), fs::path(c.game_data)) << where;
        EXPECT_EQ(f.old_settings("snow"), fs::path(c.old_settings)) << where;
        EXPECT_EQ(f.state(), fs::path(c.state_dir)) << where;
        EXPECT_EQ(f.cache(), fs::path(c.cache_dir)) << where;
    }
    // Sibling games share the root, one folder each.
    Environment env;
    env.set("XDG_DATA_HOME", "/x/data");
    EXPECT_EQ(DataFolders::from_environment().game_data("drive"), fs::path("/x/data/snowplow/drive"));
}

// An older version kept progress in $XDG_DATA_HOME/<game>/: it is copied over
// once, byte for byte, and the old file stays as it was.
TEST(DataFolders, AnOlderVersionsProgressIsCopiedOnceAndKept) {
    const fs::path root = fs::temp_directory_path() / ("snowplow-folders-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data/snow");
    // The spacing and line breaks make a byte copy distinguishable from a file that was parsed and
    // written out again.
    const std::string old_text = "{\n  \"version\": 1,\n  \"ints\": {\"unlockLevel\": 7},\n  \"strings\": {}\n}\n";
    std::ofstream(root / "data/snow/settings.json", std::ios::binary) << old_text;
    Environment env;
    env.set("XDG_DATA_HOME", (root / "data").c_str());
    engine::Log::set_echo(false);
    const DataFolders f = DataFolders::from_environment();
    const fs::path new_file = root / "data/snowplow/snow/settings.json";

    EXPECT_TRUE(f.adopt_old_settings("snow"));
    EXPECT_EQ(read_all(new_file), old_text);
    EXPECT_EQ(read_all(root / "data/snow/settings.json"), old_text);
    engine::Settings settings;
    settings.open(new_file);
    EXPECT_EQ(settings.get_int("unlockLevel"), 7);

    // Progress made since is never overwritten by the old file.
    settings.set_int("unlockLevel", 9);
    ASSERT_TRUE(settings.save());
    EXPECT_FALSE(f.adopt_old_settings("snow"));
    // A second Settings object reads from disk, so the 9 must be in the file and not just in
    // memory.
    engine::Settings again;
    again.open(new_file);
    EXPECT_EQ(again.get_int("unlockLevel"), 9);
    EXPECT_EQ(read_all(root / "data/snow/settings.json"), old_text);

    // A game without an older file starts fresh, and gets no folder for nothing.
    EXPECT_FALSE(f.adopt_old_settings("drive"));
    EXPECT_FALSE(fs::exists(root / "data/snowplow/drive"));
    engine::Log::set_echo(true);
    fs::remove_all(root);
}
