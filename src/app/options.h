#pragma once
// The command line of the snowplow executable.
#include <optional>
#include <string>

namespace app {

struct Options {
    std::string game = "snow";
    std::string scene;                  // empty: build index 0
    bool headless = false;
    int fps = 60;                       // headless frame rate, frames per second
    int fps_cap = 144;                  // windowed frames per second at most, 0..1000; 0 uncapped (no vsync)
    std::optional<long> frames;         // stop after this many frames
    std::optional<double> seconds;      // stop after this much frame time
    unsigned long long seed = 1;
    bool seed_given = false;
    std::string data_dir;               // empty: the user's data folder
    std::string content_dir;            // empty: the built-in content folder
    std::string scenario;
    std::string trace;                  // "-" writes the trace to standard output
    bool stats = false;
    bool check_content = false;
    int window_width = 1280, window_height = 720;
    bool fullscreen = false;
    std::string screenshot;
    double screenshot_at = 0;
    std::string platform;               // pretend to run on "android" or "ios"
    bool autoplay = false;
    bool novice = false;                // with autoplay: the novice driver instead of the autopilot
    bool gles = false;                  // draw through OpenGL ES 3.0, as on a phone
    bool verbose = false;               // debug lines on the terminal too
    bool quiet = false;                 // only errors on the terminal
    std::string ads = "on";             // the simulated advert networks: on, off (offline) or fail
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // one line; empty when the command line is good
};

ParseResult parse_options(int argc, const char* const* argv);
const char* usage_text();

}  // namespace app
