/*
 * Gives GL code an X display by starting Xvfb as a child process when DISPLAY is unset or empty.
 * ensure() finds the binary, forks, and reads the display number the server writes to a pipe, then
 * exports it as DISPLAY. The child's pid ties the two methods together: it marks a server as
 * running, and stop() uses it to end and reap that process.
 */
#include "platform/render/private_display.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace engine {
namespace {

std::string find_in_path(const char* program) {
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets a last empty entry be tried too. For "/a:/b", end is 2 and then 5, and start
    // becomes 6, which ends the loop.
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

constexpr int kStartTimeout = 10000;  // milliseconds for the server to report its display

}  // namespace

bool PrivateDisplay::ensure(std::string& why) {
    const char* display = std::getenv("DISPLAY");
    if ((display && *display) || server_ > 0) return true;
    const std::string server = find_in_path("Xvfb");
    if (server.empty()) {
        why = "no DISPLAY and no Xvfb on PATH";
        return false;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        why = "cannot make a pipe for Xvfb";
        return false;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive a crashed parent
        ::close(fds[0]);
        const std::string fd = std::to_string(fds[1]);
        ::execl(server.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        why = "cannot fork Xvfb";
        return false;
    }
    // Stored before the wait below, so that stop() can end the server when no number arrives.
    server_ = pid;
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, kStartTimeout) > 0) {
        char c;
        // The number ends at a newline. A read of 0 bytes means the child closed its end, for
        // instance because exec failed.
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        why = "Xvfb did not report a display";
        stop();
        return false;
    }
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

void PrivateDisplay::stop() {
    if (server_ <= 0) return;
    ::kill(server_, SIGTERM);
    ::waitpid(server_, nullptr, 0);
    // Makes a second call do nothing, so the destructor can follow an explicit stop().
    server_ = -1;
}

}  // namespace engine
