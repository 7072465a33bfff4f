#pragma once
// The run's trace: JSON lines of frame, game time, event and details. The same
// scenario and seed give the same trace, so nothing here reads a clock.
#include <cstdio>
#include <map>
#include <string>
#include <string_view>

namespace app {

class Trace {
public:
    ~Trace();
    // "-" is standard output. False when the file cannot be opened.
    bool open(const std::string& path);
    void record(long frame, double game_time, std::string_view event, std::string_view details);
    int count(const std::string& event) const;

private:
    std::FILE* out_ = nullptr;
    bool owned_ = false;
    std::map<std::string, int, std::less<>> counts_;
};

std::string json_escape(std::string_view s);

}  // namespace app
