#include "app/run_log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/core/data_folders.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace fs = std::filesystem;

namespace app {
namespace {

// The file the crash handler writes to; -1 when no log is open.
volatile sig_atomic_t g_log_fd = -1;

constexpr const char* kPrefix = "snowplow-";
constexpr const char* kSuffix = ".log";

bool is_run_log(const fs::path& p) {
    const std::string name = p.filename().string();
    return name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

void write_all(int fd, const char* text, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n <= 0) return;
        text += n;
        size -= static_cast<size_t>(n);
    }
}

void write_text(int fd, const char* text) { write_all(fd, text, std::strlen(text)); }

// Whether the run that wrote `log` is still going: a run holds a lock on its
// own log from opening it until it ends, however it ends.
bool written_by_live_run(const fs::path& log) {
    const int fd = ::open(log.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Keeps the newest `keep` run logs (names sort by start time, so the oldest
// come first) and any older one whose run is still going.
void remove_old_logs(const fs::path& folder, int keep) {
    std::error_code ec;
    std::vector<fs::path> logs;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && is_run_log(e.path())) logs.push_back(e.path());
    std::sort(logs.begin(), logs.end());
    const size_t excess = logs.size() > static_cast<size_t>(keep) ? logs.size() - keep : 0;
    for (size_t i = 0; i < excess; ++i)
        if (!written_by_live_run(logs[i])) fs::remove(logs[i], ec);
}

std::string timestamp(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, format, &tm);
    return buf;
}

// "14:03:27.512": when a line was written, to the millisecond, so a player's
// report can be read against what they remember doing.
std::string clock_time() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm tm{};
    localtime_r(&now.tv_sec, &tm);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03ld", tm.tm_hour, tm.tm_min, tm.tm_sec, now.tv_nsec / 1000000);
    return buf;
}

void on_fatal_signal(int sig) {
    const int fd = g_log_fd;
    const char* name = strsignal(sig);
    for (int out : {fd, STDERR_FILENO}) {
        if (out < 0) continue;
        write_text(out, "fatal: signal ");
        write_text(out, name ? name : "?");
        write_text(out, "; stack:\n");
        void* frames[64];
        const int n = backtrace(frames, 64);
        backtrace_symbols_fd(frames, n, out);
    }
    // SA_RESETHAND put the default action back: dying again ends the process
    // with the signal, as a shell or a crash reporter expects.
    std::raise(sig);
}

}  // namespace

fs::path RunLog::default_folder() { return engine::DataFolders::from_environment().state(); }

bool RunLog::open(const fs::path& folder, int keep, std::string& error) {
    close();
    if (folder.empty()) {
        error = "no folder for the run log (neither XDG_STATE_HOME nor HOME is set)";
        return false;
    }
    std::error_code ec;
    engine::create_private_folders(folder, ec);
    // The pid keeps runs started in the same second apart.
    const fs::path file =
        folder / (kPrefix + timestamp("%Y%m%d-%H%M%S") + "-" + std::to_string(::getpid()) + kSuffix);
    // The player's alone, and never written through a link left at its name.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write the run log " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    ::fchmod(fd, 0600);
    // Held until this process ends: other runs leave this log alone meanwhile.
    ::flock(fd, LOCK_EX | LOCK_NB);
    file_ = file;
    g_log_fd = fd;
    remove_old_logs(folder, std::max(keep, 1));
    const std::string head = "snowplow " SNOWPLOW_VERSION " started " + timestamp("%Y-%m-%d %H:%M:%S") + "\n";
    write_all(fd, head.data(), head.size());
    // One write per line, unbuffered, so the last lines before a crash are there.
    sink_ = engine::Log::add_sink([fd](engine::LogLevel level, std::string_view message) {
        std::string line = clock_time();
        line += ' ';
        line += engine::log_level_name(level);
        line += ": ";
        line += message;
        line += '\n';
        write_all(fd, line.data(), line.size());
    });
    return true;
}

void RunLog::close() {
    if (sink_) engine::Log::remove_sink(sink_);
    sink_ = 0;
    if (g_log_fd >= 0) {
        const int fd = g_log_fd;
        g_log_fd = -1;
        ::close(fd);
    }
    file_.clear();
}

void RunLog::install_crash_handler() {
    // backtrace() loads its unwinder on first use; do that now, not inside the handler.
    void* warm[1];
    backtrace(warm, 1);
    struct sigaction sa {};
    sa.sa_handler = on_fatal_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}

}  // namespace app
