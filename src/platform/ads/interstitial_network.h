#pragma once
// The simulated interstitial network, addressed by named locations: the game
// caches an interstitial for a location and shows it once cached; rewarded
// videos play at a location and raise an event with the reward when watched
// to the end. The default location is cached again by itself after each show.
// Created on first use by world().system<InterstitialNetwork>(); it serves
// nothing until started with an app id and signature.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/simulated_network.h"

namespace engine {

class InterstitialNetwork final : public SimulatedNetwork {
public:
    static constexpr std::string_view kDefaultLocation = "Default";
    static constexpr std::string_view kItemStoreLocation = "Item Store";

    using RewardHandler = std::function<void(const std::string& location, int reward)>;

    explicit InterstitialNetwork(World& world);

    // Later calls change nothing.
    void start(std::string_view app_id, std::string_view app_signature);
    bool started() const { return started_; }
    const std::string& app_id() const { return app_id_; }

    bool has_interstitial(std::string_view location) const;
    void cache_interstitial(std::string_view location);
    // Shows the cached interstitial; nothing when none is cached.
    void show_interstitial(std::string_view location);
    // Plays a rewarded video when one is loaded for the location (and loads
    // one otherwise); watched to the end it raises the completed event.
    void show_rewarded_video(std::string_view location);
    bool has_rewarded_video(std::string_view location) const;

    // The completed-rewarded-video event. Returns an id for unsubscribe.
    int subscribe_completed_rewarded_video(RewardHandler handler);
    void unsubscribe_completed_rewarded_video(int id);
    size_t subscribers() const { return handlers_.size(); }

    int interstitial_shows() const { return interstitial_shows_; }  // show_interstitial calls that showed

private:
    void ended(const AdShowing& ad, AdEnd end) override;
    void forget() override { started_ = false; }
    std::string video_key(std::string_view location) const;

    bool started_ = false;
    std::string app_id_;
    std::vector<std::pair<int, RewardHandler>> handlers_;
    int next_handler_ = 1;
    int interstitial_shows_ = 0;
};

}  // namespace engine
