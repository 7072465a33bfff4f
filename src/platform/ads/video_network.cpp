/*
 * Plays videos by placement, reports each result through an optional callback, and tracks one
 * banner. initialize() makes three slots that refill by themselves; show() stores the callback and
 * calls present(), and the base class later calls ended(), which hands over the result. The banner
 * is never presented: it counts as visible while it is wanted and its slot is ready.
 */
#include "platform/ads/video_network.h"

#include "platform/core/log.h"

namespace engine {

const char* show_result_name(ShowResult result) {
    switch (result) {
        case ShowResult::Failed: return "Failed";
        case ShowResult::Skipped: return "Skipped";
        case ShowResult::Finished: return "Finished";
    }
    return "Failed";
}

VideoNetwork::VideoNetwork(World& world) : SimulatedNetwork(world, "video network", 0x5649444Full) {}

void VideoNetwork::forget() {
    initialized_ = false;
    // A callback still waiting is dropped without being called.
    on_result_ = nullptr;
    banner_wanted_ = false;
}

void VideoNetwork::initialize(std::string_view game_id, bool test_mode) {
    if (initialized_) return;
    initialized_ = true;
    game_id_ = std::string(game_id);
    test_mode_ = test_mode;
    log("initialised with game id", game_id);
    fetch(slot(kDefaultPlacement, AdFormat::video, true));
    fetch(slot(kRewardedPlacement, AdFormat::rewarded_video, true));
    fetch(slot(kBannerPlacement, AdFormat::banner, true));
}

bool VideoNetwork::is_ready(std::string_view placement) const {
    return initialized_ && ready(find_slot(placement));
}

void VideoNetwork::show() { show(kDefaultPlacement, {}); }

void VideoNetwork::show(std::string_view placement, std::function<void(ShowResult)> on_result) {
    ++show_requests_;
    const AdSimulation& sim = simulation();
    // Before initialize() every placement counts as unknown.
    Slot* s = initialized_ ? find_slot(placement) : nullptr;
    if (!s || s->format == AdFormat::banner) {
        log("no such video placement", placement);
        if (on_result) on_result(ShowResult::Failed);
        return;
    }
    // Checked before present(), which would spend the fill and send this failure to the other
    // advert's callback.
    if (showing().active) {  // one advert at a time; the one on screen keeps its callback
        log("busy showing another advert, not showing", placement);
        if (on_result) on_result(ShowResult::Failed);
        return;
    }
    // Stored first, since present() may call ended() before it returns.
    on_result_ = std::move(on_result);
    const bool rewarded = s->format == AdFormat::rewarded_video;
    // A plain video may be skipped after a few seconds; a rewarded one any time, for no reward.
    present(*s, sim.video_seconds, rewarded ? 0.0f : sim.interstitial_seconds);
}

void VideoNetwork::ended(const AdShowing& ad, AdEnd end) {
    // Taken out before the call, because the callback may call show() and store a new one.
    auto callback = std::move(on_result_);
    on_result_ = nullptr;
    if (!callback) return;
    callback(end == AdEnd::failed ? ShowResult::Failed
             : end == AdEnd::skipped ? ShowResult::Skipped
                                     : ShowResult::Finished);
}

void VideoNetwork::banner_show(std::string_view placement) {
    banner_wanted_ = true;
    if (banner_placement_ != placement) banner_placement_ = std::string(placement);
    if (initialized_) fetch(slot(placement, AdFormat::banner, true));
}

void VideoNetwork::banner_hide() { banner_wanted_ = false; }

// Worked out on each call, so a banner asked for early appears by itself once its slot fills.
bool VideoNetwork::banner_visible() const { return banner_wanted_ && is_ready(banner_placement_); }

int VideoNetwork::banner_creative() const {
    const Slot* s = find_slot(banner_placement_);
    return s ? s->creative : 0;
}

}  // namespace engine
