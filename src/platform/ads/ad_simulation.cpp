/*
 * Converts advert modes to and from their names and turns a draw into a fill delay.
 */
#include "platform/ads/ad_simulation.h"

#include <algorithm>

namespace engine {

const char* ad_mode_name(AdMode mode) {
    switch (mode) {
        case AdMode::on: return "on";
        case AdMode::off: return "off";
        case AdMode::fail: return "fail";
    }
    return "on";
}

std::optional<AdMode> ad_mode_from_name(std::string_view name) {
    for (AdMode m : {AdMode::on, AdMode::off, AdMode::fail})
        if (name == ad_mode_name(m)) return m;
    return std::nullopt;
}

float AdSimulation::fill_delay(float unit) const {
    // Reversed bounds collapse to the lower one: min 3 with max 2 gives 3 s. The defaults give 2.5
    // s for 0.5.
    const float lo = std::max(0.0f, min_fill_seconds);
    const float hi = std::max(lo, max_fill_seconds);
    return lo + (hi - lo) * std::clamp(unit, 0.0f, 1.0f);
}

}  // namespace engine
