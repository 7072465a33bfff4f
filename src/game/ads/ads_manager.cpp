/*
 * Forwards advert requests to PluginManager::instance and opens store pages through the device.
 * The scheduler is looked up again on each call instead of being held, so an advert call made
 * without one does nothing beyond a single warning. The first object to wake claims the static
 * instance pointer and keeps it across scene loads until it is destroyed.
 */
#include "game/ads/ads_manager.h"

#include "game/ads/plugin_manager.h"
#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

ENGINE_REGISTER(AdsManager);

AdsManager* AdsManager::instance = nullptr;

namespace {
const std::string kAppStoreLink = "https://apps.apple.com/app/id";
const std::string kPlayStoreLink = "https://play.google.com/store/apps/details?id=";
}  // namespace

void AdsManager::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("rateUs", rateUs);
    f.method("ShowThisSceneAds", &AdsManager::ShowThisSceneAds);
    f.method("ShowRewardedVideo", &AdsManager::ShowRewardedVideo);
    f.method("HideBanner", &AdsManager::HideBanner);
    f.method("DestroyBanner", &AdsManager::DestroyBanner);
    f.method("RateUs", &AdsManager::RateUs);
    f.method("MoreGames", &AdsManager::MoreGames);
}

void AdsManager::awake() {
    // A second copy, such as one in a scene that is loaded again, removes itself and leaves the
    // first in place.
    if (instance) {
        world().destroy(game_object());
        return;
    }
    instance = this;
    world().dont_destroy_on_load(game_object());
}

void AdsManager::on_destroy() {
    // A rejected copy passes through here too, and must not clear the pointer to the survivor.
    if (instance == this) instance = nullptr;
}

PluginManager* AdsManager::scheduler() {
    if (!PluginManager::instance && world().first_report(*this, "no scheduler"))
        engine::Log::warning("AdsManager on '" + game_object().path() + "': no PluginManager in the game; adverts stay off");
    return PluginManager::instance;
}

void AdsManager::ShowThisSceneAds(int sceneId) {
    if (PluginManager* p = scheduler()) p->ShowAds(sceneId);
}

void AdsManager::ShowRewardedVideo() {
    if (PluginManager* p = scheduler()) p->ShowRewardVideo();
}

void AdsManager::HideBanner() {
    if (PluginManager* p = scheduler()) p->HideVideoBanner();
}

void AdsManager::DestroyBanner() {
    if (PluginManager* p = scheduler()) p->HideVideoBanner();
}

void AdsManager::RateUs() {
    engine::Device& d = world().device();
    if (d.platform() == engine::Platform::ios) {
        const PluginManager* p = scheduler();
        rateUs = kAppStoreLink + (p ? p->iosRateusAppId : std::string());
    } else {
        // Every platform but iOS takes this branch; the link ends in the app's own identifier, so
        // no scheduler is needed.
        rateUs = kPlayStoreLink + d.identifier();
    }
    d.open_url(rateUs);
}

void AdsManager::MoreGames() {
    const PluginManager* p = scheduler();
    if (!p) return;
    engine::Device& d = world().device();
    for (const PublisherAccount& row : p->publisherAccounts) {
        // Only the first enabled row counts: with rows off, on, on, the second row's page opens
        // and the loop ends.
        if (!row.enabled) continue;
        d.open_url(d.platform() == engine::Platform::ios ? row.iosLink : row.androidLink);
        return;
    }
}
