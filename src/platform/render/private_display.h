#pragma once
// A private X server for off-screen GL (tests, benchmarks): with no display,
// starts Xvfb on a display number it picks itself and points DISPLAY at it.
// The server stops when this object goes, and never outlives its process.
#include <string>
#include <sys/types.h>

namespace engine {

class PrivateDisplay {
public:
    PrivateDisplay() = default;
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    ~PrivateDisplay() { stop(); }

    // True when DISPLAY was set already or a private server now serves it;
    // false with the reason in `why`.
    bool ensure(std::string& why);
    void stop();

private:
    pid_t server_ = -1;
};

}  // namespace engine
