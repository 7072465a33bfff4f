#include "gl_test_env.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine::gl_test {

namespace {

std::string find_in_path(const char* program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        start = end + 1;
    }
    return {};
}

// Owns the private X server and the window; the window goes first.
struct GlEnvironment {
    pid_t xvfb = -1;
    std::unique_ptr<Window> window;
    std::string reason;

    ~GlEnvironment() {
        window.reset();
        SDL_Quit();
        if (xvfb > 0) {
            ::kill(xvfb, SIGTERM);
            ::waitpid(xvfb, nullptr, 0);
        }
    }

    // Starts Xvfb on a free display it picks itself; true once DISPLAY is set.
    bool start_xvfb() {
        const std::string server = find_in_path("Xvfb");
        if (server.empty()) {
            reason = "no DISPLAY and no Xvfb on PATH";
            return false;
        }
        int fds[2];
        if (::pipe(fds) != 0) return false;
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive a crashed test
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execl(server.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten",
                    "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        if (pid < 0) {
            ::close(fds[0]);
            reason = "cannot fork Xvfb";
            return false;
        }
        xvfb = pid;
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (::poll(&p, 1, 10000) > 0) {  // milliseconds for the server to come up
            char c;
            if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {
            reason = "Xvfb did not report a display";
            return false;
        }
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }

    GlEnvironment() {
        const char* display = std::getenv("DISPLAY");
        if ((!display || !*display) && !start_xvfb()) return;
        WindowOptions options;
        options.title = "render tests";
        options.width = kTestWidth;
        options.height = kTestHeight;
        options.resizable = false;
        options.vsync = false;
        std::string error;
        window = Window::create(options, error);
        if (!window) reason = error;
    }
};

GlEnvironment& environment() {
    static GlEnvironment env;
    return env;
}

}  // namespace

Window* gl_window() { return environment().window.get(); }
const std::string& why_not() { return environment().reason; }

}  // namespace engine::gl_test
