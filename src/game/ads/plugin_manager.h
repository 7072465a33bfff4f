#pragma once
// The advert scheduler: seeds the rotation keys on the first run, decides per
// placement which network to try first, skips the first request of a
// placement after installation when told to, shows the banner once the video
// network has one, and hears about finished rewarded videos. One per process:
// it survives scene loads and later copies destroy themselves.
#include <string>
#include <vector>

#include "platform/ads/video_network.h"
#include "platform/core/behaviour.h"

namespace engine {
class InterstitialNetwork;
}

// One row of the publisher account table: the publisher's developer pages.
struct PublisherAccount {
    bool enabled = false;
    std::string iosLink;
    std::string androidLink;
    void describe(engine::Fields& f);
};

class PluginManager : public engine::Behaviour {
    ENGINE_COMPONENT(PluginManager)
public:
    static PluginManager* instance;

    std::vector<std::string> interstitial_appid;         // [0] iOS, [1] Android
    std::vector<std::string> interstitial_appsignature;  // same order
    std::vector<std::string> video_appid;                // [1] on every platform
    std::string placementId = "bannerPlacement";
    std::string iosRateusAppId;
    bool skipFirstMainMenu = false, skipFirstGamePlay = false, skipFirstPause = false,
         skipFirstLevelSelection = false;
    std::vector<PublisherAccount> publisherAccounts = std::vector<PublisherAccount>(7);

    void describe(engine::Fields& f) override;
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void on_destroy() override;

    void ShowAds(int sceneId);
    void ShowMainMenuAds();
    void GamePlayAds();
    void GamePauseAds();
    void LevelSelectionAds();
    // An empty location is the network's default one.
    void ShowInterstitialOrCache(std::string location = {});
    void CacheInterstitial(std::string location = {});
    void ShowRewardVideo();
    void AdCallbackhandler(engine::ShowResult result);
    static void _OnRewardedFinish();
    void didCompleteRewardedVideo(const std::string& location, int reward);
    void ShowVideoBanner();
    void HideVideoBanner();

    engine::Routine ShowBannerWhenReady();

private:
    engine::VideoNetwork& video();
    engine::InterstitialNetwork& interstitials();
    void seed_first_run();
    // The rotation steps: try V, show V, try I. True when something showed.
    bool try_video();
    bool show_video();
    bool try_interstitial();
    void placement_line(const char* placement, int index, const char* shown);
    // First step of a placement: a video, else an interstitial; logs as step 1.
    void video_first(const char* placement);

    int reward_subscription_ = 0;
};
