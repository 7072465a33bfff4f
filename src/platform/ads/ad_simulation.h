#pragma once
// How the simulated advert networks behave: how long a fill takes, how often
// one comes back empty, how often the simulated viewer closes a video early,
// and whether the networks are there at all. Every draw comes from a random
// source seeded with the run's seed, so a scenario sees the same adverts on
// every run. Nothing here touches the network.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class AdMode {
    on,    // fills arrive after a delay, some requests come back empty
    off,   // offline: nothing ever fills, every show fails at once
    fail,  // every request fails after its delay
};
const char* ad_mode_name(AdMode mode);                     // "on", "off", "fail"
std::optional<AdMode> ad_mode_from_name(std::string_view name);

struct AdSimulation {
    AdMode mode = AdMode::on;
    uint64_t seed = 1;
    float min_fill_seconds = 1.0f;    // real seconds from request to fill, >= 0
    float max_fill_seconds = 4.0f;    // real seconds, >= min_fill_seconds
    float no_fill_chance = 0.2f;      // 0..1, requests that come back empty
    float retry_seconds = 8.0f;       // real seconds before an empty placement asks again
    float show_fail_chance = 0.05f;   // 0..1, ready adverts that still fail to play
    float interstitial_seconds = 5.0f;  // real seconds before an interstitial can be closed
    float video_seconds = 12.0f;      // real seconds a video plays
    int reward_amount = 10;           // what a completed rewarded video reports
    // Headless runs have no player to close panels: a simulated viewer closes
    // each interstitial once it can and closes some videos early.
    bool simulated_viewer = false;
    float skip_chance = 0.25f;        // 0..1, videos the simulated viewer closes early

    float fill_delay(float unit) const;  // unit in 0..1
};

}  // namespace engine
