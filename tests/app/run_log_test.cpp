/*
 * Checks the log a run of the game writes: which old logs opening a new one removes, what its
 * lines look like, who may read it, and what a crash leaves in it. The tests work on real files in
 * a temporary folder of their own, open an app::RunLog there, log through engine::Log and read the
 * folder or the file back. Two of them need a second process, one to hold a log open and one to
 * die of a signal.
 */
#include "app/run_log.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace {

// The test's name and the process id keep tests and parallel runs out of each other's folders.
// Clearing it first matters because an id can come round again and leftover logs would upset the
// counts.
fs::path fresh_folder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("snowplow-runlog-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string read_all(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(RunLog, KeepsTheNewestRunsAndEveryLogLine) {
    const fs::path dir = fresh_folder("keep");
    // Six old logs and the new one make seven, so a limit of 3 that counts the new log must remove
    // four. Each stream is a temporary, closed at the end of its statement, so the files are
    // complete before open looks at them.
    for (int day = 1; day <= 6; ++day)
        std::ofstream(dir / ("snowplow-2026010" + std::to_string(day) + "-120000-1.log")) << "old\n";
    std::ofstream(dir / "notes.txt") << "not a run log\n";

    app::RunLog log;
    std::string error;
    ASSERT_TRUE(log.open(dir, 3, error)) << error;
    engine::Log::warning("the plow zone has no task bar");
    engine::Log::debug("debug lines go to the file too");

    int run_logs = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".log") ++run_logs;
    EXPECT_EQ(run_logs, 3);
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
    EXPECT_FALSE(fs::exists(dir / "snowplow-20260101-120000-1.log"));
    EXPECT_TRUE(fs::exists(dir / "snowplow-20260106-120000-1.log"));
    const std::string text = read_all(log.file());
    EXPECT_NE(text.find("warning: the plow zone has no task bar\n"), std::string::npos);
    EXPECT_NE(text.find("debug: debug lines go to the file too\n"), std::string::npos);
    // Every line after the heading starts with the time it was written.
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    EXPECT_TRUE(line.starts_with("snowplow ")) << line;
    while (std::getline(lines, line))
        EXPECT_TRUE(std::regex_match(line, std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d (debug|info|warning|error): .*)"))) << line;
    log.close();
    fs::remove_all(dir);
}

TEST(RunLog, TheLogOfARunStillGoingIsNeverRemoved) {
    const fs::path dir = fresh_folder("live");
    // ready carries the child's word that its log is open, quit the parent's word that it may end;
    // without them the checks would race with the child.
    int ready[2], quit[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(quit), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        // Another game, started a moment earlier, still running.
        app::RunLog log;
        std::string error;
        const char ok = log.open(dir, 10, error) ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        // Blocks until the parent writes to quit, so the log stays open through the parent's
        // checks. The _exit after it skips destructors and the exit handlers inherited from the
        // test program.
        char c;
        (void)!::read(quit[0], &c, 1);
        ::_exit(0);
    }
    ASSERT_GT(other, 0);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    fs::path others_log;
    // The folder holds only the other run's log at this point, so the last path seen is that one.
    for (const auto& e : fs::directory_iterator(dir)) others_log = e.path();
    // Runs that sort after both of today's, so both are past the newest two.
    for (int day = 1; day <= 4; ++day)
        std::ofstream(dir / ("snowplow-2099010" + std::to_string(day) + "-120000-1.log")) << "later\n";

    auto logs = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    {
        app::RunLog log;
        std::string error;
        ASSERT_TRUE(log.open(dir, 2, error)) << error;
        const std::vector<std::string> names = logs();
        // Of six files the two newest by name, 20990104 and 20990103, stay by the limit and the
        // two live logs stay on top of it: 2 + 2 = 4.
        EXPECT_EQ(names.size(), 4u);
        EXPECT_TRUE(fs::exists(others_log)) << "the other run's log went";
        EXPECT_TRUE(fs::exists(log.file())) << "this run's own log went";
        EXPECT_TRUE(fs::exists(dir / "snowplow-20990104-120000-1.log"));
        EXPECT_TRUE(fs::exists(dir / "snowplow-20990103-120000-1.log"));
    }
    (void)!::write(quit[1], "q", 1);
    ::waitpid(other, nullptr, 0);
    for (int fd : {ready[0], ready[1], quit[0], quit[1]}) ::close(fd);
    // Both ended: the rule by count and age applies to them again.
    app::RunLog log;
    std::string error;
    ASSERT_TRUE(log.open(dir, 2, error)) << error;
    EXPECT_FALSE(fs::exists(others_log));
    // The live log of this run is kept beside the two from 2099, which makes three; the other
    // run's log has lost its protection.
    EXPECT_EQ(logs().size(), 3u);
    log.close();
    fs::remove_all(dir);
}

TEST(RunLog, TheFolderAndTheFileAreThePlayersAloneWhateverTheUmask) {
    const fs::path dir = fresh_folder("modes");
    // A umask of 0 takes no bits away, so the modes seen below are those open itself asked for.
    // The mask belongs to the whole process and is put back before an assertion can leave the
    // test.
    const mode_t old_mask = ::umask(0);
    app::RunLog log;
    std::string error;
    const bool opened = log.open(dir / "state" / "snowplow", 3, error);
    ::umask(old_mask);
    ASSERT_TRUE(opened) << error;
    auto mode = [](const fs::path& p) {
        // Zeroed so that a failed lstat reads as mode 0, which matches neither 0700 nor 0600. The
        // mask 07777 then drops the file type bits.
        struct stat st {};
        ::lstat(p.c_str(), &st);
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(dir / "state"), 0700u);
    EXPECT_EQ(mode(dir / "state" / "snowplow"), 0700u);
    EXPECT_EQ(mode(log.file()), 0600u);
    log.close();
    fs::remove_all(dir);
}

TEST(RunLog, AFolderThatCannotBeWrittenIsReportedNotFatal) {
    const fs::path dir = fresh_folder("blocked");
    std::ofstream(dir / "file") << "x";
    app::RunLog log;
    std::string error;
    // A regular file stands where a folder is needed, which fails for root too, unlike a folder
    // with its write permission removed.
    EXPECT_FALSE(log.open(dir / "file" / "logs", 3, error));
    EXPECT_NE(error.find("cannot write the run log"), std::string::npos) << error;
    EXPECT_FALSE(log.open({}, 3, error));
    fs::remove_all(dir);
}

// The block runs in a child process, so the signal does not end the tests. Exit code 3 tells a log
// that would not open from the expected death by SIGSEGV. The log is never closed there, so its
// lines must have reached the file by then.
TEST(RunLogDeathTest, AFatalSignalLeavesItsNameAndAStackInTheLog) {
    const fs::path dir = fresh_folder("crash");
    EXPECT_EXIT(
        {
            app::RunLog log;
            std::string error;
            if (!log.open(dir, 3, error)) std::_Exit(3);
            app::RunLog::install_crash_handler();
            engine::Log::warning("the last line before the crash");
            std::raise(SIGSEGV);
        },
        testing::KilledBySignal(SIGSEGV), "fatal: signal");
    fs::path file;
    for (const auto& e : fs::directory_iterator(dir)) file = e.path();
    ASSERT_FALSE(file.empty());
    const std::string text = read_all(file);
    const size_t last = text.find("warning: the last line before the crash");
    const size_t fatal = text.find("fatal: signal Segmentation fault; stack:\n");
    ASSERT_NE(last, std::string::npos) << text;
    ASSERT_NE(fatal, std::string::npos) << text;
    EXPECT_LT(last, fatal);
    // The search starts at the fatal line, so only text from there on can count as a stack frame.
    EXPECT_NE(text.find("test_app", fatal), std::string::npos) << "no frame of the program in the stack:\n" << text;
    fs::remove_all(dir);
}
