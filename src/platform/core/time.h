#pragma once
// The clocks the game reads. Game time is frame time scaled by the clock
// scale; real time is not scaled.

namespace engine {

struct Time {
    float delta_time = 0;           // scaled frame time, seconds (fixed step inside fixed_update)
    float unscaled_delta_time = 0;  // frame time, seconds
    float fixed_delta_time = 0.02f; // physics step, seconds
    float time_scale = 1;           // game clock scale, >= 0
    double time = 0;                // scaled seconds since start
    double unscaled_time = 0;       // frame seconds since start
    double real_time = 0;           // real seconds since start (frame time when headless)
    double scene_load_time = 0;     // `time` when the current scene loaded
    long frame_count = 0;
    int max_fixed_steps = 5;        // per frame; extra gathered time is dropped

    double time_since_level_load() const { return time - scene_load_time; }
};

}  // namespace engine
