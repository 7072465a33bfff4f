/*
 * Keeps one advert slot per location and plays interstitials and rewarded videos from them. A
 * start, cache or show call asks the base class for a fill, its frame update completes the fill,
 * and a later show call puts the advert on screen. The base then reports the end to ended(), which
 * refills the default location or pays the reward. Slots here are made without automatic refill,
 * so one that comes back empty waits for the next request.
 */
#include "platform/ads/interstitial_network.h"

namespace engine {

namespace {
// Rewarded videos are kept apart from the interstitials of the same location.
constexpr std::string_view kVideoPrefix = "video:";
}  // namespace

InterstitialNetwork::InterstitialNetwork(World& world)
    : SimulatedNetwork(world, "interstitial network", 0x494E5453ull) {}

std::string InterstitialNetwork::video_key(std::string_view location) const {
    std::string key(kVideoPrefix);
    key += location;
    return key;
}

void InterstitialNetwork::start(std::string_view app_id, std::string_view app_signature) {
    if (started_) return;
    started_ = true;
    app_id_ = std::string(app_id);
    (void)app_signature;
    log("started with app id", app_id);
    fetch(slot(kDefaultLocation, AdFormat::interstitial, false));
    fetch(slot(video_key(kItemStoreLocation), AdFormat::rewarded_video, false));
}

bool InterstitialNetwork::has_interstitial(std::string_view location) const {
    const Slot* s = find_slot(location);
    // A video key could be passed as a location, so the slot's format is checked too.
    return started_ && s && s->format == AdFormat::interstitial && ready(s);
}

bool InterstitialNetwork::has_rewarded_video(std::string_view location) const {
    return started_ && ready(find_slot(video_key(location)));
}

void InterstitialNetwork::cache_interstitial(std::string_view location) {
    if (!started_) return;
    fetch(slot(location, AdFormat::interstitial, false));
}

void InterstitialNetwork::show_interstitial(std::string_view location) {
    if (!has_interstitial(location)) {
        if (started_) log("no interstitial cached at", location);
        return;
    }
    // has_interstitial() has proved that the slot exists. The fill is spent even when present()
    // fails.
    if (present(*find_slot(location), 0, simulation().interstitial_seconds)) ++interstitial_shows_;
}

void InterstitialNetwork::show_rewarded_video(std::string_view location) {
    if (!started_) return;
    Slot& s = slot(video_key(location), AdFormat::rewarded_video, false);
    if (!ready(&s)) {
        log("no rewarded video loaded at", location);
        fetch(s);
        return;
    }
    // Closable from the start, but an early close ends as skipped and pays nothing.
    present(s, simulation().video_seconds, 0);
}

int InterstitialNetwork::subscribe_completed_rewarded_video(RewardHandler handler) {
    handlers_.emplace_back(next_handler_, std::move(handler));
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer handler.
    return next_handler_++;
}

void InterstitialNetwork::unsubscribe_completed_rewarded_video(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
}

void InterstitialNetwork::ended(const AdShowing& ad, AdEnd end) {
    if (ad.format == AdFormat::interstitial) {
        // The default location keeps one ready, as the network's auto-cache does.
        if (end != AdEnd::failed && ad.name == kDefaultLocation) cache_interstitial(kDefaultLocation);
        return;
    }
    if (end != AdEnd::finished) return;
    // "video:Item Store" becomes "Item Store", the name the game passed in.
    const std::string location = ad.name.substr(kVideoPrefix.size());
    const int reward = simulation().reward_amount;
    // With the loop running over a copy, a handler removed meanwhile is still called this time.
    auto handlers = handlers_;  // a handler may unsubscribe
    for (auto& [id, handler] : handlers)
        if (handler) handler(location, reward);
}

}  // namespace engine
