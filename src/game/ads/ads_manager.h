#pragma once
// The advert facade the menus and level managers call: forwards placements,
// rewarded videos and the banner to the scheduler, and opens the store pages
// for rating the game and for more games. One per process, like the scheduler.
#include <string>

#include "platform/core/behaviour.h"

class PluginManager;

class AdsManager : public engine::Behaviour {
    ENGINE_COMPONENT(AdsManager)
public:
    static AdsManager* instance;

    std::string rateUs;  // the last store link opened for rating

    void describe(engine::Fields& f) override;
    void awake() override;
    void on_destroy() override;

    void ShowThisSceneAds(int sceneId);
    void ShowRewardedVideo();
    void HideBanner();
    void DestroyBanner();
    void RateUs();
    void MoreGames();

private:
    // The surviving scheduler; null (reported once) when there is none.
    PluginManager* scheduler();
};
