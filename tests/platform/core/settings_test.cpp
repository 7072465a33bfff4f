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

struct LogCapture {
    std::vector<std::pair<LogLevel, std::string>> lines;
    int id;
    LogCapture() {
        Log::set_echo(false);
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

std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

class SettingsTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path file;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("snowplow-settings-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings.json";
    }
    void TearDown() override {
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
    EXPECT_FALSE(s.dirty());
    EXPECT_TRUE(s.save());
    EXPECT_FALSE(fs::exists(file));  // nothing changed, nothing written
}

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
    fs::path nested = dir / "new" / "folder" / "settings.json";
    {
        Settings s;
        s.open(nested);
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
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"truncated", "{\"version\": 1, \"ints\": {\"best\": 4"},
        {"garbage", std::string("\x00\xFF\x13junk", 7)},
        {"not an object", "[1, 2]"},
        {"no version", "{\"ints\": {}}"},
        {"future version", "{\"version\": 2, \"ints\": {}}"},
        {"float int", "{\"version\": 1, \"ints\": {\"best\": 1.5}}"},
        {"int too big", "{\"version\": 1, \"ints\": {\"best\": 4294967296}}"},
        {"number as string", "{\"version\": 1, \"strings\": {\"name\": 3}}"},
        {"ints not an object", "{\"version\": 1, \"ints\": [1]}"},
        {"key of both types", "{\"version\": 1, \"ints\": {\"k\": 1}, \"strings\": {\"k\": \"x\"}}"},
    };
    for (const auto& [why, bytes] : cases) {
        SCOPED_TRACE(why);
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
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(s.has_key("best"));
        EXPECT_FALSE(s.has_key("k"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].first, LogLevel::warning);
        EXPECT_NE(log.lines[0].second.find(file.string()), std::string::npos);
        EXPECT_NE(log.lines[0].second.find(r.kept_aside.string()), std::string::npos);
    }
}

TEST_F(SettingsTest, EarlierKeptFilesAreNeverOverwritten) {
    write_bytes(dir / "settings.json.corrupt-1", "first");
    write_bytes(dir / "settings.json.corrupt-2", "second");
    write_bytes(file, "third");
    LogCapture log;
    Settings s;
    Settings::OpenReport r = s.open(file);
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
        fs::remove_all(dir / "settings.json.tmp");
        Settings s;
        s.open(file);
        if (!b.apply()) continue;
        s.set_int("best", 2);
        LogCapture log;
        EXPECT_FALSE(s.save());
        EXPECT_TRUE(s.dirty());
        EXPECT_EQ(read_bytes(file), old_bytes);
        ASSERT_EQ(log.count(LogLevel::error), 1);
        EXPECT_NE(log.lines.back().second.find(file.string()), std::string::npos);
        EXPECT_EQ(s.get_int("best"), 2);
    }
}

TEST(SettingsDataDir, FollowsTheEnvironment) {
    auto restore = [](const char* name, const char* old) {
        if (old) ::setenv(name, old, 1); else ::unsetenv(name);
    };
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

    restore("XDG_DATA_HOME", had_xdg ? old_xdg.c_str() : nullptr);
    restore("HOME", had_home ? old_home.c_str() : nullptr);
}
