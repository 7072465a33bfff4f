/*
 * Opens run logs in throwaway folders and reads the files back, checking which old logs stay,
 * which lines arrive, how a failed open is reported and what a crash leaves behind.
 */
#include "app/run_log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace {

// Emptied before use, so the tests can count files in it without meeting leftovers.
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
    // Six dated logs are planted and the limit is 3, so the oldest, day 1, must go while day 6
    // stays. The text file checks that the clean-up leaves other files alone.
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
    // Read while the log is still open, so lines must reach the file without waiting for close().
    const std::string text = read_all(log.file());
    EXPECT_NE(text.find("warning: the plow zone has no task bar\n"), std::string::npos);
    EXPECT_NE(text.find("debug: debug lines go to the file too\n"), std::string::npos);
    log.close();
    fs::remove_all(dir);
}

TEST(RunLog, AFolderThatCannotBeWrittenIsReportedNotFatal) {
    const fs::path dir = fresh_folder("blocked");
    std::ofstream(dir / "file") << "x";
    app::RunLog log;
    std::string error;
    // A plain file stands where a folder is needed, so this open fails whatever rights the user
    // has.
    EXPECT_FALSE(log.open(dir / "file" / "logs", 3, error));
    EXPECT_NE(error.find("cannot write the run log"), std::string::npos) << error;
    EXPECT_FALSE(log.open({}, 3, error));
    fs::remove_all(dir);
}

// The statement runs in a child process, and the parent reads the log it left. A failed open exits
// with code 3, which does not pass for the expected signal. The suite name ends in DeathTest so
// that googletest runs it before the ordinary suites.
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
    // The folder was fresh, so the file found is the child's log.
    for (const auto& e : fs::directory_iterator(dir)) file = e.path();
    ASSERT_FALSE(file.empty());
    const std::string text = read_all(file);
    const size_t last = text.find("warning: the last line before the crash");
    const size_t fatal = text.find("fatal: signal Segmentation fault; stack:\n");
    ASSERT_NE(last, std::string::npos) << text;
    ASSERT_NE(fatal, std::string::npos) << text;
    EXPECT_LT(last, fatal);
    // The search starts at the fatal line, so the program's name must appear in the stack and not
    // earlier in the log.
    EXPECT_NE(text.find("test_app", fatal), std::string::npos) << "no frame of the program in the stack:\n" << text;
    fs::remove_all(dir);
}
