#pragma once
// The running game: one world set up from the command line, stepped frame by
// frame headless or in a window, with its trace and figures.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/trace.h"
#include "platform/core/input.h"
#include "platform/core/world.h"

namespace engine {
class Window;
}

namespace app {

class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();

    // Sets up content, settings and services. False with a one-line message.
    bool init(std::string& error);
    // The whole run after init; returns the process exit code.
    int run();

    engine::World& world() { return world_; }
    const Options& options() const { return options_; }
    bool windowed() const { return window_ != nullptr; }
    Trace& trace() { return trace_; }
    // Every log line of the run, from set-up on.
    const std::vector<std::string>& log_lines() const { return log_lines_; }
    float frame_seconds() const { return 1.0f / static_cast<float>(options_.fps); }

    // One frame of the loop; input queued with queue_key lands in it. With a
    // scenario window open the frame is drawn too.
    void step();
    // A scenario run that takes pictures draws into a window (false and one
    // message without a display); save_picture writes the last frame drawn.
    bool open_scenario_window();
    bool save_picture(const std::string& path, std::string& error);
    void queue_key(engine::Key key, bool down) {
        queue_input([key, down](engine::Input& in) { in.set_key(key, down); });
    }
    void queue_pad_button(engine::PadButton button, bool down) {
        queue_input([button, down](engine::Input& in) { in.set_pad_button(button, down); });
    }
    // Any input event (a touch, the mouse), fed in the order queued.
    void queue_input(std::function<void(engine::Input&)> feed) { input_queue_.push_back(std::move(feed)); }
    // The run ends after this frame (quit, a decided autoplay, a scenario's end).
    bool finished();
    // Starts the game at the named scene or at build index 0.
    bool start(const std::string& scene);
    // Saves settings, tells behaviours the application quits.
    void shutdown();

    // The level's result as the level controller reported it ("complete ...",
    // "fail ..."), empty until then.
    const std::string& level_result() const { return level_result_; }
    // Puts the autopilot into the running scene, driving along `route` (an
    // object path; empty uses the scene's own route), or with `novice` the
    // novice driver, who needs no route.
    bool attach_autopilot(const std::string& route, std::string& error, bool novice = false);
    // Nothing in the picture moves by itself (no physics, or the clock
    // stopped): a windowed run then redraws it only now and then.
    bool picture_is_calm() const;

private:
    bool frame_limit_reached() const;
    std::optional<int> autoplay_exit_code() const;
    void print_stats() const;
    int run_headless();
    // Starts the first scene, with the autopilot when asked.
    bool start_run();
    // Opens the window; false (and one message) when there is no display.
    bool open_window();
    // The simulated advert networks, seeded from the run's seed; headless runs
    // get a simulated viewer who closes what they show.
    void configure_adverts(bool simulated_viewer);
    int run_windowed();
    int finish(int rc);

    Options options_;
    engine::World world_;
    Trace trace_;
    int log_sink_ = 0;
    std::vector<std::string> log_lines_;
    std::string level_result_;
    std::vector<std::function<void(engine::Input&)>> input_queue_;
    std::vector<std::function<void(engine::Input&)>> feeding_;
    std::vector<float> frame_wall_seconds_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point paced_since_{};  // end of the windowed loop's first frame
    long paced_frames_ = 0;
    std::chrono::steady_clock::time_point first_presented_{};  // the first window frame swapped
    bool shut_down_ = false;
    bool unswapped_ = false;  // a scenario frame waits in the back buffer for a picture
    std::unique_ptr<engine::Window> window_;
};

// Loads every scene of every game under the content root; prints every error.
int check_all_content(const Options& options);

}  // namespace app
