/*
 * Exercises a key-value settings store against real files: typed reads with fallbacks, saving, and
 * what is left on disk when a file is damaged or a save fails. Tests built on the fixture get a
 * directory of their own and compare the returned report, the values in memory and the bytes on
 * disk. Log output goes through a capturing sink, so warnings and errors can be counted and
 * searched. The last test stands outside the fixture and checks how the data directory follows
 * environment variables, which belong to the whole process and are put back at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Collects log lines for as long as it lives, with the echo switched off. The sink holds a pointer
// to this object, so it must not be copied or moved. The destructor turns the echo on whatever it
// was before, so captures should not overlap.
struct LogCapture {
    std::vector<std::pair<LogLevel, std::string>> lines;
    int id;
    LogCapture() {
        Log::set_echo(false);
        // The view is copied into a string because the text behind it may be gone once the sink
        // returns.
        id = Log::add_sink([this](LogLevel level, std::string_view m) { lines.emplace_back(level, std::string(m)); });
    }
    ~LogCapture() {
        Log::remove_sink(id);
        Log::set_echo(true);
    }
    int count(LogLevel level) const {
        int n = 0;
        for (const auto& line : lines) n += line.first == level;
        return n;
    }
};

// Reads in binary so that comparisons are exact. A file that cannot be opened gives an empty
// string, just as an empty file does.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The stream closes when the function returns, so the bytes can be
// read right after the call. It creates no folders: the parent must exist.
void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Gives each test an empty directory named after the process id and the test, so test processes
// running side by side do not share files. SetUp only works out the path in file; nothing exists
// there until a test writes or saves it.
class SettingsTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path file;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("snowplow-settings-" + std::to_string(::getpid()) + "-" + info->name());
        // Process ids are reused, so a run that crashed may have left a directory of the same
        // name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings.json";
    }
    void TearDown() override {
        // The failed-save test takes write permission off this directory, and without it the
        // entries inside could not be removed.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
};

}  // namespace

TEST_F(SettingsTest, FreshFileGivesDefaults) {
    Settings s;
    Settings::OpenReport r = s.open(file);
    EXPECT_TRUE(r.fresh);
    EXPECT_FALSE(r.recovered);
    EXPECT_FALSE(s.has_key("best"));
    EXPECT_EQ(s.get_int("best"), 0);
    EXPECT_EQ(s.get_int("best", 7), 7);
    EXPECT_EQ(s.get_string("name", "Plow"), "Plow");
    // Reads with a fallback must not store that fallback, or the save below would have something
    // to write.
    EXPECT_FALSE(s.dirty());
    EXPECT_TRUE(s.save());
    EXPECT_FALSE(fs::exists(file));  // nothing changed, nothing written
}

// Ints and strings share one set of names, so a key holds one type at a time. Reads never convert:
// the wrong type counts as missing.
TEST_F(SettingsTest, ValuesAndTypes) {
    Settings s;  // in memory only
    s.set_int("level", 3);
    s.set_string("name", "Ana");
    EXPECT_TRUE(s.has_key("level"));
    EXPECT_FALSE(s.has_key("Level"));  // case-sensitive
    EXPECT_EQ(s.get_int("level"), 3);
    EXPECT_EQ(s.get_string("name"), "Ana");
    EXPECT_EQ(s.get_int("name", -1), -1);            // string-typed -> fallback
    EXPECT_EQ(s.get_string("level", "none"), "none");  // int-typed -> fallback
    s.set_int("name", 5);                             // an int replaces the string
    EXPECT_EQ(s.get_int("name"), 5);
    EXPECT_EQ(s.get_string("name", "gone"), "gone");
    EXPECT_TRUE(s.save());  // no file: nothing to do, not an error
}

TEST_F(SettingsTest, WritesAreReportedAndOnlyChangesMakeDirty) {
    Settings s;
    s.open(file);
    std::vector<std::string> writes;
    // The listener receives ints as text too, so 12 arrives as "12".
    s.set_on_write([&](const std::string& k, const std::string& v) { writes.push_back(k + "=" + v); });
    s.set_int("coins", 12);
    s.set_string("car", "red");
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(s.dirty());
    s.set_int("coins", 12);  // same value: reported, but nothing to save
    EXPECT_FALSE(s.dirty());
    EXPECT_EQ(writes, (std::vector<std::string>{"coins=12", "car=red", "coins=12"}));
}

TEST_F(SettingsTest, SurvivesSaveAndReopen) {
    // Neither of the two folders in between exists yet, so the save has to create them.
    fs::path nested = dir / "new" / "folder" / "settings.json";
    {
        // The inner scope ends this store before the next one opens, so the values checked below
        // can only come from disk.
        Settings s;
        s.open(nested);
        // The largest 32-bit int shows up any detour through float, which would round it to
        // 2147483648.
        s.set_int("best", 2147483647);
        s.set_int("low", -5);
        s.set_string("name", "Jo \"the\" plow \xC3\xA9");
        s.set_string("empty", "");
        ASSERT_TRUE(s.save());
    }
    EXPECT_FALSE(fs::exists(nested.string() + ".tmp"));
    Settings s;
    Settings::OpenReport r = s.open(nested);
    EXPECT_FALSE(r.fresh);
    EXPECT_FALSE(r.recovered);
    EXPECT_EQ(s.get_int("best"), 2147483647);
    EXPECT_EQ(s.get_int("low"), -5);
    EXPECT_EQ(s.get_string("name"), "Jo \"the\" plow \xC3\xA9");
    EXPECT_TRUE(s.has_key("empty"));
    EXPECT_FALSE(s.dirty());
    s.clear();
    EXPECT_FALSE(s.has_key("best"));
    EXPECT_TRUE(fs::exists(nested));  // clear forgets values, not the file
}

TEST_F(SettingsTest, UnreadableFilesAreKeptAsideAndDefaultsUsed) {
    // These files fail as a whole, so even a readable part of them is not used. The garbage case
    // passes its length, 7, because a plain literal would end at the leading zero byte. 1e400 is
    // well-formed JSON but beyond the range of a double (about 1.8e308), and that rejects the
    // entire file rather than just the key "best".
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"truncated", "{\"version\": 1, \"ints\": {\"best\": 4"},
        {"garbage", std::string("\x00\xFF\x13junk", 7)},
        {"not an object", "[1, 2]"},
        {"number out of range", "{\"version\": 1, \"ints\": {\"best\": 1e400}}"},
    };
    for (const auto& [why, bytes] : cases) {
        SCOPED_TRACE(why);
        // Without a fresh directory the second case would find corrupt-1 taken and get corrupt-2.
        fs::remove_all(dir);
        fs::create_directories(dir);
        write_bytes(file, bytes);
        LogCapture log;
        Settings s;
        Settings::OpenReport r = s.open(file);
        EXPECT_TRUE(r.recovered);
        EXPECT_FALSE(r.fresh);
        EXPECT_FALSE(r.message.empty());
        EXPECT_EQ(r.kept_aside, dir / "settings.json.corrupt-1");
        EXPECT_EQ(read_bytes(r.kept_aside), bytes);
        // An unreadable file is moved away, while one with single bad values stays in place and is
        // only copied.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(s.has_key("best"));
        EXPECT_FALSE(s.has_key("k"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].first, LogLevel::warning);
        EXPECT_NE(log.lines[0].second.find(file.string()), std::string::npos);
        EXPECT_NE(log.lines[0].second.find(r.kept_aside.string()), std::string::npos);
    }
}

TEST_F(SettingsTest, OneBadValueDropsOnlyItsKeyAndACopyIsKeptAside) {
    // Every case also holds the player's progress, which must survive.
    const std::string good = "\"ints\": {\"unlocked\": 7, \"best\": 3}";
    // The list bad holds the expected names in report order: "section.key" for one value, or the
    // bare top-level name when that entry itself is wrong or absent. 4294967296 is 2^32, which
    // would turn into 0 if it were cut down to 32 bits. When a key appears under both types the
    // int wins, so "best" stays 3 and "strings.best" is reported.
    const struct {
        const char* why;
        std::string bytes;
        std::vector<std::string> bad;
    } cases[] = {
        {"all good, with a key of a newer version", "{\"version\": 1, " + good + ", \"strings\": {\"x\": \"y\"}, \"z\": 0}", {}},
        {"float int", "{\"version\": 1, \"ints\": {\"unlocked\": 7, \"best\": 3, \"speed\": 1.5}}", {"ints.speed"}},
        {"int too big", "{\"version\": 1, \"ints\": {\"big\": 4294967296, \"unlocked\": 7, \"best\": 3}}", {"ints.big"}},
        {"two bad ints", "{\"version\": 1, \"ints\": {\"a\": true, \"unlocked\": 7, \"b\": \"s\", \"best\": 3}}",
         {"ints.a", "ints.b"}},
        {"number as string", "{\"version\": 1, " + good + ", \"strings\": {\"name\": 3}}", {"strings.name"}},
        {"strings not an object", "{\"version\": 1, " + good + ", \"strings\": [1]}", {"strings"}},
        {"key of both types", "{\"version\": 1, " + good + ", \"strings\": {\"best\": \"x\"}}", {"strings.best"}},
        {"no version", "{" + good + "}", {"version"}},
        {"version not a number", "{\"version\": \"1\", " + good + "}", {"version"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why + std::string(": ") + c.bytes);
        fs::remove_all(dir);
        fs::create_directories(dir);
        write_bytes(file, c.bytes);
        LogCapture log;
        Settings s;
        const Settings::OpenReport r = s.open(file);
        EXPECT_FALSE(r.recovered);
        EXPECT_EQ(s.get_int("unlocked"), 7);
        EXPECT_EQ(s.get_int("best"), 3);
        EXPECT_EQ(r.bad_keys, c.bad);
        ASSERT_EQ(log.lines.size(), c.bad.size());  // one warning per bad key, naming it
        for (size_t i = 0; i < c.bad.size(); ++i) {
            // The quotes are part of the search, so "strings" is not matched by a line about
            // "strings.name".
            EXPECT_NE(log.lines[i].second.find("\"" + c.bad[i] + "\""), std::string::npos) << log.lines[i].second;
            EXPECT_NE(log.lines[i].second.find(r.kept_aside.string()), std::string::npos) << log.lines[i].second;
        }
        // An unknown top-level key such as "z" is no error, so this case must leave no copy and
        // nothing to save.
        if (c.bad.empty()) {
            EXPECT_FALSE(s.dirty());
            EXPECT_TRUE(r.kept_aside.empty());
            continue;
        }
        EXPECT_EQ(r.kept_aside, dir / "settings.json.corrupt-1");
        EXPECT_EQ(read_bytes(r.kept_aside), c.bytes);
        EXPECT_EQ(read_bytes(file), c.bytes);  // untouched until the next save rewrites it clean
        // No value was set since opening, yet this save must write: dropping a bad key counts as a
        // change. Otherwise the second open would report the same keys again.
        ASSERT_TRUE(s.save());
        Settings again;
        const Settings::OpenReport second = again.open(file);
        EXPECT_TRUE(second.bad_keys.empty());
        EXPECT_EQ(again.get_int("unlocked"), 7);
        EXPECT_EQ(read_bytes(r.kept_aside), c.bytes);
    }
}

TEST_F(SettingsTest, KeysOfANewerVersionSurviveAnOlderSave) {
    write_bytes(file, R"({"version": 3, "ints": {"best": 4}, "strings": {}, "cloud": {"id": "abc", "n": [1, 2]}})");
    LogCapture log;
    Settings s;
    const Settings::OpenReport r = s.open(file);
    EXPECT_TRUE(r.bad_keys.empty());
    EXPECT_EQ(s.get_int("best"), 4);
    // A real change is needed here, since a save with nothing dirty would leave the file alone and
    // the checks below would prove nothing.
    s.set_int("best", 5);
    ASSERT_TRUE(s.save());
    const std::string saved = read_bytes(file);
    // The higher version number is written back as it was, not lowered. The searches rely on the
    // writer putting one space after each colon.
    EXPECT_NE(saved.find("\"version\": 3"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"cloud\": {"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"abc\""), std::string::npos) << saved;
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(SettingsTest, SavesGoThroughASymbolicLink) {
    const fs::path real = dir / "real" / "progress.json";
    fs::create_directories(real.parent_path());
    write_bytes(real, R"({"version": 1, "ints": {"best": 1}})");
    fs::create_symlink(real, file);
    Settings s;
    s.open(file);
    EXPECT_EQ(s.get_int("best"), 1);
    s.set_int("best", 2);
    ASSERT_TRUE(s.save());
    // Renaming a new file onto the link's own path would replace the link with a regular file and
    // leave the real one stale.
    EXPECT_TRUE(fs::is_symlink(file));
    Settings again;
    again.open(real);
    EXPECT_EQ(again.get_int("best"), 2);
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
}

TEST_F(SettingsTest, EarlierKeptFilesAreNeverOverwritten) {
    write_bytes(dir / "settings.json.corrupt-1", "first");
    write_bytes(dir / "settings.json.corrupt-2", "second");
    write_bytes(file, "third");
    LogCapture log;
    Settings s;
    Settings::OpenReport r = s.open(file);
    // Names 1 and 2 are taken, so the next free number is used. The text "third" is not JSON, so
    // the whole file is set aside.
    EXPECT_EQ(r.kept_aside, dir / "settings.json.corrupt-3");
    EXPECT_EQ(read_bytes(dir / "settings.json.corrupt-1"), "first");
    EXPECT_EQ(read_bytes(dir / "settings.json.corrupt-2"), "second");
    EXPECT_EQ(read_bytes(r.kept_aside), "third");
    // Starting over from defaults writes a good file in its place.
    s.set_int("best", 9);
    ASSERT_TRUE(s.save());
    Settings again;
    EXPECT_FALSE(again.open(file).recovered);
    EXPECT_EQ(again.get_int("best"), 9);
}

TEST_F(SettingsTest, FailedSaveKeepsTheOldFileAndStaysDirty) {
    {
        Settings s;
        s.open(file);
        s.set_int("best", 1);
        ASSERT_TRUE(s.save());
    }
    const std::string old_bytes = read_bytes(file);
    // apply returns true only if the obstacle is really in place; otherwise the round is skipped.
    struct Block { const char* why; std::function<bool()> apply; };
    const Block blocks[] = {
        {"temporary name taken by a folder", [&] { return fs::create_directory(dir / "settings.json.tmp"); }},
        {"read-only folder",
         [&] {
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
             return ::access(dir.c_str(), W_OK) != 0;  // root writes anyway: nothing to test then
         }},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.why);
        // Clears the folder left by the first block. The read-only block has to stay last, because
        // after it nothing in the directory can be removed.
        fs::remove_all(dir / "settings.json.tmp");
        Settings s;
        // Opening comes before the obstacle, so only the save can fail. The file still holds 1 in
        // each round, which makes setting 2 a real change.
        s.open(file);
        if (!b.apply()) continue;
        s.set_int("best", 2);
        LogCapture log;
        EXPECT_FALSE(s.save());
        EXPECT_TRUE(s.dirty());
        EXPECT_EQ(read_bytes(file), old_bytes);
        ASSERT_EQ(log.count(LogLevel::error), 1);
        EXPECT_NE(log.lines.back().second.find(file.string()), std::string::npos);
        // The value stays in memory, so a later save can try again.
        EXPECT_EQ(s.get_int("best"), 2);
    }
}

TEST(SettingsDataDir, FollowsTheEnvironment) {
    // A null old value means the variable was not set, which is different from set but empty, so
    // it is removed again.
    auto restore = [](const char* name, const char* old) {
        if (old) ::setenv(name, old, 1); else ::unsetenv(name);
    };
    // The values are copied because setenv may invalidate the pointers that getenv returned.
    std::string old_xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string old_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    bool had_xdg = std::getenv("XDG_DATA_HOME") != nullptr;
    bool had_home = std::getenv("HOME") != nullptr;

    ::setenv("XDG_DATA_HOME", "/data/xdg", 1);
    ::setenv("HOME", "/home/p", 1);
    EXPECT_EQ(default_data_dir("snowplow"), fs::path("/data/xdg/snowplow"));
    ::setenv("XDG_DATA_HOME", "relative/xdg", 1);  // ignored: must be absolute
    EXPECT_EQ(default_data_dir("snowplow"), fs::path("/home/p/.local/share/snowplow"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(default_data_dir("snowplow"), fs::path("/home/p/.local/share/snowplow"));
    ::unsetenv("HOME");
    EXPECT_EQ(default_data_dir("snowplow"), fs::path("./.snowplow-data"));

    // The checks above use EXPECT, which carries on after a failure, so these lines are still
    // reached. An ASSERT would return early and leave the changed variables to later tests.
    restore("XDG_DATA_HOME", had_xdg ? old_xdg.c_str() : nullptr);
    restore("HOME", had_home ? old_home.c_str() : nullptr);
}
