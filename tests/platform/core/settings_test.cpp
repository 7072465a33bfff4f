/*
 * Exercises Settings against real files: a test writes bytes or links into a scratch folder, opens
 * them, changes values, saves, and then checks both the bytes on disk and what a second Settings
 * object reads back. The fixture owns that folder and gives a test its own empty one, so file
 * names and numbered copies are predictable. Log output is captured for the lifetime of a scoped
 * object, which lets tests count warnings and errors as part of the expected behaviour.
 * Table-driven tests rebuild the state they depend on at the start of each round, because a save
 * or a kept copy from one case would change the outcome of the next.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Collects log messages from construction to destruction, with echo switched off meanwhile. The
// sink holds a pointer to this object, so it must stay where it was built: a copy would not be
// registered itself, yet its destructor would remove the original's sink.
struct LogCapture {
    std::vector<std::pair<LogLevel, std::string>> lines;
    int id;
    LogCapture() {
        Log::set_echo(false);
        // The message arrives as a view, so it is copied into a string that can still be read
        // after the logging call has returned.
        id = Log::add_sink([this](LogLevel level, std::string_view m) { lines.emplace_back(level, std::string(m)); });
    }
    ~LogCapture() {
        Log::remove_sink(id);
        Log::set_echo(true);
    }
    // Each comparison yields 0 or 1, so the sum is the number of captured lines at exactly this
    // level, not at this level and above.
    int count(LogLevel level) const {
        int n = 0;
        for (const auto& line : lines) n += line.first == level;
        return n;
    }
};

// Binary mode keeps the bytes exact for comparisons. A file that can't be opened gives an empty
// string rather than an error, so a test that cares about existence has to check it separately.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces existing contents, and follows a symbolic link to its target. The parent folder must
// already exist; a failed write is not reported here.
void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

class SettingsTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path file;

    // The process id and test name keep test processes running at the same time out of each
    // other's folders. The folder is emptied first because an aborted run may have left one under
    // the same name.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("snowplow-settings-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = dir / "settings.json";
    }
    // Owner rights come back first: a test may leave the folder read-only, and its entries could
    // then not be deleted.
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
    // Saving an unchanged object succeeds without touching the disk, so merely opening a missing
    // file never creates it.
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
    // A key holds one type at a time: after this the string is gone, and reading it as a string
    // gives the fallback.
    s.set_int("name", 5);                             // an int replaces the string
    EXPECT_EQ(s.get_int("name"), 5);
    EXPECT_EQ(s.get_string("name", "gone"), "gone");
    EXPECT_TRUE(s.save());  // no file: nothing to do, not an error
}

// The write callback fires on every set, with integers passed as decimal text, while dirty only
// follows a real change of value. That is why three writes are reported although the third leaves
// nothing to save.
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
    // Neither "new" nor "folder" exists yet, so the save also has to create the missing parents.
    fs::path nested = dir / "new" / "folder" / "settings.json";
    {
        Settings s;
        s.open(nested);
        // The largest 32-bit signed value, to show that the upper end of the range is not rounded
        // or rejected on the way through JSON.
        s.set_int("best", 2147483647);
        s.set_int("low", -5);
        // The quotes need escaping in JSON, and the last two bytes are one UTF-8 character that
        // must come back unchanged.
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
    // The garbage case passes its length, 7, explicitly: it starts with a zero byte, and building
    // the string from the bare literal would stop there and yield nothing.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"truncated", "{\"version\": 1, \"ints\": {\"best\": 4"},
        {"garbage", std::string("\x00\xFF\x13junk", 7)},
        {"not an object", "[1, 2]"},
        {"unbalanced brackets", "{\"version\": 1, \"ints\": {\"best\": [4}}}"},
        {"missing comma", "{\"version\": 1 \"ints\": {}}"},
        {"text after the object", "{\"version\": 1} {}"},
    };
    for (const auto& [why, bytes] : cases) {
        SCOPED_TRACE(why);
        // A clean folder per case makes the first free name corrupt-1 again; otherwise the number
        // would climb with each round.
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
        // The unusable file is moved, not copied: its bytes are now only under the kept name, and
        // the original name is free for the next save.
        EXPECT_FALSE(fs::exists(file));
        EXPECT_FALSE(s.has_key("best"));
        EXPECT_FALSE(s.has_key("k"));
        // One warning covers the whole event and names both the original path and the kept one, so
        // the player can find the file.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].first, LogLevel::warning);
        EXPECT_NE(log.lines[0].second.find(file.string()), std::string::npos);
        EXPECT_NE(log.lines[0].second.find(r.kept_aside.string()), std::string::npos);
    }
}

TEST_F(SettingsTest, OneBadValueDropsOnlyItsKeyAndACopyIsKeptAside) {
    // Every case also holds the player's progress, which must survive.
    const std::string good = "\"ints\": {\"unlocked\": 7, \"best\": 3}";
    // 64 lists inside the file's own object make 65 levels, one more than the limit allows.
    const std::string too_deep = std::string(kMaxSettingsDepth, '[') + std::string(kMaxSettingsDepth, ']');
    // Deep enough that reading it with one nested call per level could exhaust the stack, so the
    // depth check has to act while reading, not afterwards.
    const std::string far_too_deep = std::string(100000, '[') + std::string(100000, ']');
    const struct {
        const char* why;
        std::string bytes;
        std::vector<std::string> bad;
        std::string said = "";  // in the first warning
    } cases[] = {
        {"all good, with a key of a newer version", "{\"version\": 1, " + good + ", \"strings\": {\"x\": \"y\"}, \"z\": 0}", {}},
        {"all good: surrogate pairs, tiny numbers, a byte-order mark",
         "\xEF\xBB\xBF{\"version\": 1, " + good + ", \"strings\": {\"\\ud83d\\ude00\": \"\\ud83d\\ude00\"}, \"z\": [1e-400]}", {}},
        {"number past a double", "{\"version\": 1,\n \"ints\": {\"unlocked\": 7, \"best\": 3,\n \"far\": 1e400}}", {"ints.far"},
         "settings.json:3: dropped \"ints.far\", a number too large for a double"},
        {"number past a double in a newer version's key", "{\"version\": 1, " + good + ", \"cloud\": {\"n\": [1, -1e400]}}",
         {"cloud"}, "a number too large for a double"},
        {"version past a double", "{\"version\": 1e999, " + good + "}", {"version"}},
        {"lone high surrogate", "{\"version\": 1, " + good + ", \"strings\": {\"name\": \"a\\ud800b\", \"x\": \"y\"}}",
         {"strings.name"}, "a string with a lone surrogate escape"},
        {"lone low surrogate", "{\"version\": 1, " + good + ", \"strings\": {\"name\": \"\\uDC00\"}}", {"strings.name"}},
        {"lone surrogate in a key", "{\"version\": 1, " + good + ", \"strings\": {\"\\ud83d\": \"x\"}}", {"strings.\\ud83d"}},
        {"lone surrogate deep in a newer version's key", "{\"version\": 1, " + good + ", \"cloud\": [{\"a\": [\"\\udfff\"]}]}",
         {"cloud"}},
        {"nested past the limit", "{\"version\": 1, " + good + ", \"deep\": " + too_deep + "}", {"deep"},
         "nested deeper than 64 levels"},
        {"100,000 nested lists", "{\"version\": 1, " + good + ", \"deep\": " + far_too_deep + ", \"z\": 0}", {"deep"}},
        {"nested past the limit among the ints", "{\"version\": 1, \"ints\": {\"unlocked\": 7, \"d\": " + too_deep + ", \"best\": 3}}",
         {"ints.d"}},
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
        // Dropping single values is not a recovery: that flag is for files given up as a whole.
        EXPECT_FALSE(r.recovered);
        EXPECT_EQ(s.get_int("unlocked"), 7);
        EXPECT_EQ(s.get_int("best"), 3);
        // Compares order as well as content, which the loop below relies on to match warning i
        // with bad key i.
        EXPECT_EQ(r.bad_keys, c.bad);
        ASSERT_EQ(log.lines.size(), c.bad.size());  // one warning per bad key, naming it
        for (size_t i = 0; i < c.bad.size(); ++i) {
            EXPECT_NE(log.lines[i].second.find("\"" + c.bad[i] + "\""), std::string::npos) << log.lines[i].second;
            EXPECT_NE(log.lines[i].second.find(r.kept_aside.string()), std::string::npos) << log.lines[i].second;
        }
        if (!c.said.empty() && !log.lines.empty())
            EXPECT_NE(log.lines[0].second.find(c.said), std::string::npos) << log.lines[0].second;
        // A file without bad keys must cause no side effects: no copy and nothing to save, even if
        // it holds a key this version doesn't know.
        if (c.bad.empty()) {
            EXPECT_FALSE(s.dirty());
            EXPECT_TRUE(r.kept_aside.empty());
            continue;
        }
        EXPECT_EQ(r.kept_aside, dir / "settings.json.corrupt-1");
        EXPECT_EQ(read_bytes(r.kept_aside), c.bytes);
        EXPECT_EQ(read_bytes(file), c.bytes);  // untouched until the next save rewrites it clean
        // No setter was called, yet this save has to rewrite the file: the reopening below finds
        // no bad keys only if the dropped ones are gone from disk.
        ASSERT_TRUE(s.save());
        Settings again;
        const Settings::OpenReport second = again.open(file);
        EXPECT_TRUE(second.bad_keys.empty());
        EXPECT_EQ(again.get_int("unlocked"), 7);
        EXPECT_EQ(read_bytes(r.kept_aside), c.bytes);
        // Names with a dot are skipped because they never appear in the file in that joined form.
        // "version" and "strings" are skipped because they belong to the format itself and may be
        // present in a good save.
        for (const std::string& key : c.bad)  // a dropped key of a newer version is not written back
            if (key.find('.') == std::string::npos && key != "version" && key != "strings")
                EXPECT_EQ(read_bytes(file).find("\"" + key + "\""), std::string::npos) << read_bytes(file);
    }
}

// The counterpart to the too-deep cases: 63 lists plus the file's own object make exactly 64
// levels, which must still be accepted.
TEST_F(SettingsTest, ValuesNestedUpToTheLimitAreKeptAndWrittenBack) {
    // The file's own object is the first level.
    const std::string deepest = std::string(kMaxSettingsDepth - 1, '[') + "5" + std::string(kMaxSettingsDepth - 1, ']');
    write_bytes(file, "{\"version\": 1, \"ints\": {\"best\": 3}, \"deep\": " + deepest + "}");
    LogCapture log;
    Settings s;
    EXPECT_TRUE(s.open(file).bad_keys.empty());
    // A real change is needed here, since a save with nothing dirty would leave the original text
    // in place and prove nothing about writing it back.
    s.set_int("best", 4);
    ASSERT_TRUE(s.save());
    EXPECT_TRUE(log.lines.empty());
    // Compared as parsed values, because the save is free to lay out the nested lists differently
    // from the input.
    EXPECT_EQ(nlohmann::json::parse(read_bytes(file)).at("deep"), nlohmann::json::parse(deepest));
}

// The higher version number and the unknown "cloud" key must both come through a save by code that
// doesn't understand them, without a warning. The searches expect a space after the colon, so they
// also depend on the layout that save writes.
TEST_F(SettingsTest, KeysOfANewerVersionSurviveAnOlderSave) {
    write_bytes(file, R"({"version": 3, "ints": {"best": 4}, "strings": {}, "cloud": {"id": "abc", "n": [1, 2]}})");
    LogCapture log;
    Settings s;
    const Settings::OpenReport r = s.open(file);
    EXPECT_TRUE(r.bad_keys.empty());
    EXPECT_EQ(s.get_int("best"), 4);
    s.set_int("best", 5);
    ASSERT_TRUE(s.save());
    const std::string saved = read_bytes(file);
    EXPECT_NE(saved.find("\"version\": 3"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"cloud\": {"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"abc\""), std::string::npos) << saved;
    EXPECT_TRUE(log.lines.empty());
}

// Replacing the path by a plain rename would turn the link into a regular file and leave the real
// one at its old value. So the link must still be a link, and opening the target directly must
// show the new value.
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
    EXPECT_TRUE(fs::is_symlink(file));
    Settings again;
    again.open(real);
    EXPECT_EQ(again.get_int("best"), 2);
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
}

// Plants links at the plain temporary name and at this process's own numbered names 0 to 7.
// Opening one of them without insisting on a new file would overwrite the victim, so a save has to
// pass over taken names and still succeed.
TEST_F(SettingsTest, LinksPlantedAtTemporaryNamesAreNeverWrittenThrough) {
    const fs::path victim = dir / "victim.txt";
    write_bytes(victim, "precious");
    std::vector<fs::path> planted = {dir / "settings.json.tmp"};
    for (int n = 0; n < 8; ++n)
        planted.push_back(dir / ("settings.json.tmp-" + std::to_string(::getpid()) + "-" + std::to_string(n)));
    for (const fs::path& p : planted) fs::create_symlink(victim, p);
    // A new object each round means any numbering has to cope with the planted names again, not
    // just on the first save.
    for (int round = 0; round < 3; ++round) {
        Settings s;
        s.open(file);
        s.set_int("best", round + 1);
        ASSERT_TRUE(s.save());
    }
    EXPECT_EQ(read_bytes(victim), "precious");
    Settings again;
    again.open(file);
    EXPECT_EQ(again.get_int("best"), 3);
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        ++entries;
        (void)e;
    }
    // Nine planted links plus the victim and settings.json make 11 entries. One more is a leftover
    // temporary file, one fewer a removed link.
    EXPECT_EQ(entries, planted.size() + 2) << "a temporary file was left, or a planted link removed";
    for (const fs::path& p : planted) EXPECT_TRUE(fs::is_symlink(p)) << p;
}

TEST_F(SettingsTest, ADanglingLinkIsWrittenThroughToWhatItNames) {
    fs::create_directories(dir / "synced");
    // The relative case must be resolved against the folder holding the link, not the working
    // directory. In the chain, settings.json leads to hop.json and that to synced/p.json, so
    // following a single step would wrongly replace hop.json.
    const struct {
        const char* why;
        std::vector<std::pair<fs::path, fs::path>> links;  // link, what it holds
        fs::path target;
    } cases[] = {
        {"absolute", {{file, dir / "synced" / "progress.json"}}, dir / "synced" / "progress.json"},
        {"relative", {{file, "synced/progress.json"}}, dir / "synced" / "progress.json"},
        {"a chain", {{file, "hop.json"}, {dir / "hop.json", dir / "synced" / "p.json"}}, dir / "synced" / "p.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "synced") fs::remove(e.path());
        fs::remove_all(dir / "synced");
        fs::create_directories(dir / "synced");
        for (const auto& [link, to] : c.links) fs::create_symlink(to, link);
        LogCapture log;
        Settings s;
        // A link whose target is missing counts as no file yet, not as a damaged one.
        EXPECT_TRUE(s.open(file).fresh);
        s.set_int("best", 6);
        ASSERT_TRUE(s.save());
        EXPECT_TRUE(fs::is_symlink(file));
        // symlink_status doesn't follow links, so this demands a real file at the end of the
        // chain.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.target)));
        Settings again;
        again.open(file);
        EXPECT_EQ(again.get_int("best"), 6);
        EXPECT_TRUE(log.lines.empty());
    }
}

// The two links name each other, so there is no final target to write. The save must fail and
// leave the link alone rather than replace it with a file. The counts cover open and save
// together: one warning and one error.
TEST_F(SettingsTest, ALoopOfLinksIsRefusedAndKept) {
    fs::create_symlink("b.json", file);
    fs::create_symlink("settings.json", dir / "b.json");
    LogCapture log;
    Settings s;
    s.open(file);
    s.set_int("best", 1);
    EXPECT_FALSE(s.save());
    EXPECT_EQ(log.count(LogLevel::warning), 1);
    EXPECT_EQ(log.count(LogLevel::error), 1);
    EXPECT_TRUE(fs::is_symlink(file));
}

TEST_F(SettingsTest, FoldersAndTheFileAreThePlayersAloneWhateverTheUmask) {
    // The masks pull both ways: 0000 would leave default modes open to others, while 0277 would
    // cut 0700 down to 0500 and 0600 to 0400. Only setting the modes explicitly gives the same
    // result for all four. The trace prints the mask in decimal, so 0277 shows as 191.
    for (const mode_t mask : {0000, 0022, 0077, 0277}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        fs::remove_all(dir / "home");
        const fs::path data = dir / "home" / "share" / "snowplow";
        // Created before the mask changes, so it gets the same mode as the scratch folder and can
        // show that existing folders are left as they are.
        fs::create_directories(dir / "home");
        const mode_t old_mask = ::umask(mask);
        Settings s;
        s.open(data / "settings.json");
        s.set_int("best", 1);
        // The result is stored and checked only after the old mask is back. The mask belongs to
        // the whole process, and a failing ASSERT returns at once, which would leave it changed
        // for later tests.
        const bool saved = s.save();
        ::umask(old_mask);
        ASSERT_TRUE(saved);
        // Keeps the permission and special bits and drops the file type, so the result compares
        // directly with values like 0700.
        auto mode = [](const fs::path& p) {
            struct stat st {};
            ::lstat(p.c_str(), &st);
            return st.st_mode & 07777;
        };
        EXPECT_EQ(mode(dir / "home"), mode(dir)) << "a folder already there keeps its mode";
        EXPECT_EQ(mode(dir / "home" / "share"), 0700u);
        EXPECT_EQ(mode(data), 0700u);
        EXPECT_EQ(mode(data / "settings.json"), 0600u);
    }
}

TEST_F(SettingsTest, TemporaryFilesOfEndedRunsAreRemoved) {
    // Obtains the id of a process that has certainly ended. The child leaves through _exit so that
    // it runs none of the test program's exit handlers, and the parent waits for it because an
    // unreaped child still occupies its id.
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const fs::path stale = dir / ("settings.json.tmp-" + std::to_string(ended) + "-4");
    // The parent process is still running, so its temporary file may be in use and must stay. The
    // third name has an "x" after the digits and doesn't fit the pattern, so it is not ours to
    // delete.
    const fs::path live = dir / ("settings.json.tmp-" + std::to_string(::getppid()) + "-0");
    const fs::path other = dir / ("settings.json.tmp-" + std::to_string(ended) + "x");
    for (const fs::path& p : {stale, live, other}) write_bytes(p, "{");
    Settings s;
    // Opening alone does the cleanup; no save is needed.
    s.open(file);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(other));
}

// Kept copies take the first free number: with 1 and 2 in use the new one becomes 3, and the
// earlier contents stay as they were.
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
    // Each apply returns whether the obstacle really took effect; false skips the case. The folder
    // gets an inner entry so that it can't be replaced like an empty one. The read-only case has
    // to come last, because the reset at the top of the loop needs write access to the folder,
    // which only TearDown restores.
    const Block blocks[] = {
        {"the file's name taken by a folder", [&] {
             fs::remove(file);
             return fs::create_directories(file / "inside");
         }},
        {"read-only folder",
         [&] {
             fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
             return ::access(dir.c_str(), W_OK) != 0;  // root writes anyway: nothing to test then
         }},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.why);
        fs::remove_all(file);
        write_bytes(file, old_bytes);
        Settings s;
        s.open(file);
        // Applied after opening, so the object has loaded the good file and only the save meets
        // the obstacle.
        if (!b.apply()) continue;
        s.set_int("best", 2);
        // Starts capturing here so that the counts below cover the save alone.
        LogCapture log;
        EXPECT_FALSE(s.save());
        EXPECT_TRUE(s.dirty());
        // In the folder case there is no old file left to compare, so the check applies only where
        // a regular file still stands.
        if (fs::is_regular_file(file)) EXPECT_EQ(read_bytes(file), old_bytes);
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
        ASSERT_EQ(log.count(LogLevel::error), 1);
        EXPECT_NE(log.lines.back().second.find(file.string()), std::string::npos);
        // The unsaved value stays in memory, so together with the dirty flag a later save can try
        // again.
        EXPECT_EQ(s.get_int("best"), 2);
    }
}
