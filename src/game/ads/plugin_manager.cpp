/*
 * Chooses which advert network serves a request and starts both networks. The rotation step and
 * the skip flag of each placement live in the stored settings, not in members. ShowAds either
 * spends a skip flag or calls the placement's method, which tries the networks in the order its
 * step gives, logs the outcome and moves the step on. Before that, awake seeds the settings and
 * initializes the video network, on_enable subscribes to finished rewarded videos, and start
 * launches the banner routine and the interstitial network.
 */
#include "game/ads/plugin_manager.h"

#include "platform/ads/interstitial_network.h"
#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

ENGINE_REGISTER(PluginManager);

PluginManager* PluginManager::instance = nullptr;

namespace {
using engine::InterstitialNetwork;

// Ties a ShowAds scene id to the settings key of its skip flag and the line logged when a request
// is skipped.
struct Placement {
    int id;
    const char* skip_key;
    const char* skip_line;
};
// Row order matters as well as the ids: seed_first_run pairs row i with entry i of its flags
// array. A new row needs an entry there and a case in ShowAds.
constexpr Placement kPlacements[] = {
    {1, "skipFirstMainMenu", "** MainMenu First Ad Skiped **"},
    {2, "skipFirstGamePlay", "** Game Play First Ad Skiped **"},
    {3, "skipFirstPause", "** Pause First Ad Skiped **"},
    {4, "skipFirstLevelSelection", "** levelSelection First Ad Skiped **"},
};
}  // namespace

void PublisherAccount::describe(engine::Fields& f) {
    f.field("enabled", enabled);
    f.field("iosLink", iosLink);
    f.field("androidLink", androidLink);
}

void PluginManager::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("interstitial_appid", interstitial_appid);
    f.field("interstitial_appsignature", interstitial_appsignature);
    f.field("video_appid", video_appid);
    f.field("placementId", placementId);
    f.field("iosRateusAppId", iosRateusAppId);
    f.field("skipFirstMainMenu", skipFirstMainMenu);
    f.field("skipFirstGamePlay", skipFirstGamePlay);
    f.field("skipFirstPause", skipFirstPause);
    f.field("skipFirstLevelSelection", skipFirstLevelSelection);
    f.field("publisherAccounts", publisherAccounts);
    f.method("ShowAds", &PluginManager::ShowAds);
    f.method("ShowMainMenuAds", &PluginManager::ShowMainMenuAds);
    f.method("GamePlayAds", &PluginManager::GamePlayAds);
    f.method("GamePauseAds", &PluginManager::GamePauseAds);
    f.method("LevelSelectionAds", &PluginManager::LevelSelectionAds);
    f.method("ShowInterstitialOrCache", &PluginManager::ShowInterstitialOrCache);
    f.method("CacheInterstitial", &PluginManager::CacheInterstitial);
    f.method("ShowRewardVideo", &PluginManager::ShowRewardVideo);
    f.method("ShowVideoBanner", &PluginManager::ShowVideoBanner);
    f.method("HideVideoBanner", &PluginManager::HideVideoBanner);
    f.routine("ShowBannerWhenReady", &PluginManager::ShowBannerWhenReady);
}

engine::VideoNetwork& PluginManager::video() { return world().system<engine::VideoNetwork>(); }
InterstitialNetwork& PluginManager::interstitials() { return world().system<InterstitialNetwork>(); }

// ---- start-up ----------------------------------------------------------------

void PluginManager::awake() {
    if (!instance) {
        instance = this;
        world().dont_destroy_on_load(game_object());
        // The "once" key marks settings that are already seeded, so the stored steps and skip
        // flags are not reset on later runs.
        if (!world().settings().has_key("once")) seed_first_run();
    } else {
        world().destroy(game_object());
    }
    // Only entry 1 is passed on below, but the list must hold two entries for that index to exist.
    if (video_appid.size() < 2) {
        engine::Log::warning("PluginManager on '" + game_object().path() +
                             "': video_appid needs two entries; the video network stays off");
        return;
    }
    video().initialize(video_appid[1], false);
}

void PluginManager::seed_first_run() {
    engine::Settings& s = world().settings();
    s.set_int("once", 1);
    s.set_int("canHitApi", 1);
    // Each rotation starts at step 1. The placement methods act only on the steps they know; with
    // another value they show nothing and leave the key unchanged.
    for (const char* key : {"mainMenu", "gamePlay", "pause", "levelSelection"}) s.set_int(key, 1);
    // Listed in the order of kPlacements. The component's flags are copied into the settings only
    // here, so changing them has no effect where the settings are already seeded.
    const bool flags[] = {skipFirstMainMenu, skipFirstGamePlay, skipFirstPause, skipFirstLevelSelection};
    for (int i = 0; i < 4; ++i) s.set_int(kPlacements[i].skip_key, flags[i] ? 1 : 0);
    for (int i = 0; i < 3; ++i)
        engine::Log::info(std::string(kPlacements[i].skip_key) + ": " + std::to_string(flags[i] ? 1 : 0));
}

void PluginManager::on_enable() {
    // The handler captures this, so the id is kept for on_disable to end the subscription before
    // the object goes away.
    reward_subscription_ = interstitials().subscribe_completed_rewarded_video(
        [this](const std::string& location, int reward) { didCompleteRewardedVideo(location, reward); });
}

void PluginManager::on_disable() {
    interstitials().unsubscribe_completed_rewarded_video(reward_subscription_);
    reward_subscription_ = 0;
}

void PluginManager::start() {
    world().device().set_never_sleep(true);
    // Started before the platform check, so the banner routine runs on other platforms too, where
    // the interstitial network is not started.
    start_routine("ShowBannerWhenReady");
    const engine::Platform platform = world().device().platform();
    if (platform == engine::Platform::other) return;
    // Both lists must reach the chosen entry: one element is enough on iOS, while Android needs
    // two.
    const size_t entry = platform == engine::Platform::ios ? 0 : 1;
    if (interstitial_appid.size() <= entry || interstitial_appsignature.size() <= entry) {
        engine::Log::warning("PluginManager on '" + game_object().path() + "': no interstitial app id for " +
                             engine::platform_name(platform) + "; the interstitial network stays off");
        return;
    }
    interstitials().start(interstitial_appid[entry], interstitial_appsignature[entry]);
}

void PluginManager::on_destroy() {
    // A destroyed duplicate must leave the survivor's pointer alone.
    if (instance == this) instance = nullptr;
}

// ---- placements ----------------------------------------------------------------

void PluginManager::ShowAds(int sceneId) {
    // An id without a row matches nothing, and the call ends without a log line.
    for (const Placement& p : kPlacements) {
        if (p.id != sceneId) continue;
        engine::Settings& s = world().settings();
        // The first request spends the flag: it is cleared, nothing is shown and the rotation step
        // stays put. With a fresh skipFirstPause of 1, the first pause shows nothing and the
        // second runs step 1.
        if (s.get_int(p.skip_key) != 0) {
            engine::Log::info(p.skip_line);
            s.set_int(p.skip_key, 0);
            return;
        }
        switch (sceneId) {
            case 1: ShowMainMenuAds(); break;
            case 2: GamePlayAds(); break;
            case 3: GamePauseAds(); break;
            case 4: LevelSelectionAds(); break;
        }
        return;
    }
}

bool PluginManager::try_video() {
    if (!video().is_ready()) return false;
    video().show();
    return true;
}

// Requests a video without asking is_ready, as the last resort of GamePlayAds and
// LevelSelectionAds. The result is true whatever the network does with the request.
bool PluginManager::show_video() {
    video().show();
    return true;
}

bool PluginManager::try_interstitial() {
    const std::string location(InterstitialNetwork::kDefaultLocation);
    // Checked here because ShowInterstitialOrCache returns nothing, so the caller could not tell
    // showing from caching. The cache call after it requests an interstitial for the next time.
    if (!interstitials().has_interstitial(location)) return false;
    ShowInterstitialOrCache(location);
    CacheInterstitial(location);
    return true;
}

void PluginManager::placement_line(const char* placement, int index, const char* shown) {
    engine::Log::info(std::string("** ") + placement + " Ad " + std::to_string(index) + ": " + shown + " **");
}

namespace {
const char* network_name(bool video, bool shown) {
    // Tested before video, because callers pass !i for it, which is also true when neither network
    // had anything.
    if (!shown) return "nothing ready";
    return video ? "video network" : "interstitial network";
}
}  // namespace

void PluginManager::video_first(const char* placement) {
    const bool v = try_video();
    // The short circuit keeps a request to one advert: the interstitial is tried only when no
    // video was shown.
    const bool shown = v || try_interstitial();
    placement_line(placement, 1, network_name(v, shown));
}

void PluginManager::ShowMainMenuAds() {
    engine::Settings& s = world().settings();
    const int index = s.get_int("mainMenu");
    // Step 1 prefers a video and step 2 an interstitial, each falling back to the other network.
    // The step moves on even when nothing was ready.
    if (index == 1) {
        video_first("MainMenu");
        s.set_int("mainMenu", 2);
    } else if (index == 2) {
        const bool i = try_interstitial();
        const bool shown = i || try_video();
        placement_line("MainMenu", 2, network_name(!i, shown));
        s.set_int("mainMenu", 1);
    }
}

void PluginManager::GamePlayAds() {
    engine::Settings& s = world().settings();
    const int index = s.get_int("gamePlay");
    if (index == 1) {
        video_first("GamePlay");
        s.set_int("gamePlay", 2);
    } else if (index == 2) {
        const bool i = try_interstitial();
        // Unlike the main menu's second step, this one ends in a video request even when no video
        // is ready, so the log line names a network either way.
        if (!i) show_video();
        placement_line("GamePlay", 2, network_name(!i, true));
        s.set_int("gamePlay", 1);
    }
}

void PluginManager::GamePauseAds() {
    engine::Settings& s = world().settings();
    const int index = s.get_int("pause");
    // Both steps prefer the interstitial, so the step number changes only the log line as it
    // alternates between 1 and 2.
    if (index != 1 && index != 2) return;
    const bool i = try_interstitial();
    const bool shown = i || try_video();
    placement_line("Pause", index, network_name(!i, shown));
    s.set_int("pause", index == 1 ? 2 : 1);
}

void PluginManager::LevelSelectionAds() {
    engine::Settings& s = world().settings();
    const int index = s.get_int("levelSelection");
    // Steps 1 and 2 prefer the interstitial and step 3 a video. Adding one takes 1 to 2 and 2 to
    // 3, and step 3 sets the key back to 1.
    if (index == 1 || index == 2) {
        const bool i = try_interstitial();
        const bool shown = i || try_video();
        placement_line("LevelSelection", index, network_name(!i, shown));
        s.set_int("levelSelection", index + 1);
    } else if (index == 3) {
        bool v = try_video();
        const bool i = !v && try_interstitial();
        // With neither network ready a video is requested anyway, and v is set so that the log
        // line names the video network.
        if (!v && !i) v = show_video();
        placement_line("LevelSelection", 3, network_name(v, true));
        s.set_int("levelSelection", 1);
    }
}

// ---- the interstitial network ----------------------------------------------------

void PluginManager::ShowInterstitialOrCache(std::string location) {
    if (location.empty()) location = InterstitialNetwork::kDefaultLocation;
    // A location with nothing cached shows no advert on this call; it only asks the network to
    // cache one.
    if (interstitials().has_interstitial(location)) interstitials().show_interstitial(location);
    else interstitials().cache_interstitial(location);
}

void PluginManager::CacheInterstitial(std::string location) {
    if (location.empty()) location = InterstitialNetwork::kDefaultLocation;
    interstitials().cache_interstitial(location);
}

// ---- rewarded videos ----------------------------------------------------------------

void PluginManager::ShowRewardVideo() {
    if (video().is_ready(engine::VideoNetwork::kRewardedPlacement)) {
        // The result may arrive after this object is gone, so the callback holds a Ref it can test
        // instead of a bare this.
        engine::Ref<PluginManager> self(this);
        video().show(engine::VideoNetwork::kRewardedPlacement, [self](engine::ShowResult r) {
            if (self) self->AdCallbackhandler(r);
        });
    } else {
        // The fallback takes no callback: its completion arrives at didCompleteRewardedVideo
        // through the subscription made in on_enable.
        interstitials().show_rewarded_video(InterstitialNetwork::kItemStoreLocation);
    }
}

void PluginManager::AdCallbackhandler(engine::ShowResult result) {
    switch (result) {
        case engine::ShowResult::Finished: _OnRewardedFinish(); break;
        case engine::ShowResult::Skipped: engine::Log::info("** Rewarded Video Skipped **"); break;
        case engine::ShowResult::Failed: engine::Log::info("** Rewarded Video Failed **"); break;
    }
}

void PluginManager::_OnRewardedFinish() { engine::Log::info("** On Rewarded Video Finished Successfully **"); }

// Finished videos of both networks meet in _OnRewardedFinish, this path for the interstitial
// network and AdCallbackhandler for the video network. The reward amount is only logged.
void PluginManager::didCompleteRewardedVideo(const std::string& location, int reward) {
    (void)location;
    engine::Log::info("Completed video with reward: " + std::to_string(reward));
    _OnRewardedFinish();
}

// ---- the banner ----------------------------------------------------------------

void PluginManager::ShowVideoBanner() { video().banner_show(placementId); }
void PluginManager::HideVideoBanner() { video().banner_hide(); }

// Checks every half second, with no limit on the number of tries, then shows the banner once and
// ends. The wait hands control back to the game between checks; without it the loop would hold up
// the frame.
engine::Routine PluginManager::ShowBannerWhenReady() {
    for (;;) {
        if (video().is_ready(placementId)) {
            // Set before the banner is shown, because AdvertScreen reads the position when the
            // banner turns visible.
            video().banner_set_position(engine::BannerPosition::TopCenter);
            video().banner_show(placementId);
            co_return;
        }
        co_await engine::wait_seconds(0.5);
    }
}
