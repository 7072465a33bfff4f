#pragma once
// The log a player can send: every run writes its log lines to a file of its
// own in the user's state folder, keeping the newest few runs. A fatal signal
// adds its name and a stack to the same file before the process dies.
#include <filesystem>
#include <string>

namespace app {

class RunLog {
public:
    // Run logs a start keeps (count, newest first), besides any older one
    // whose run is still going.
    static constexpr int kKept = 10;

    // $XDG_STATE_HOME/snowplow, or ~/.local/state/snowplow; empty without either.
    static std::filesystem::path default_folder();

    // Opens a new file in `folder` (0600, in a folder made 0700), removes all
    // but the newest `keep` run logs (never one that a live run holds) and
    // starts copying every log line into it. False (with `error`) when the
    // folder cannot be written: the game runs on without a file.
    bool open(const std::filesystem::path& folder, int keep, std::string& error);
    void close();
    ~RunLog() { close(); }

    const std::filesystem::path& file() const { return file_; }

    // Writes the signal and a stack to the open log on SIGSEGV, SIGBUS, SIGFPE,
    // SIGILL and SIGABRT, then lets the signal end the process as usual.
    static void install_crash_handler();

private:
    std::filesystem::path file_;
    int sink_ = 0;
};

}  // namespace app
