/*
 * Loads a small scene with the advert scheduler and its facade over simulated advert networks,
 * then checks which network a request reaches, which settings are written, what is logged and
 * which store links open. AdWorld configures the device, the recorders and both networks before it
 * loads the scene, and its request() turns one placement request into a short string to compare.
 * Tests about start-up, banner timing or a missing scheduler build a TestWorld themselves. The
 * scheduler and the facade are reached through static instance pointers, so the tests keep one
 * world alive at a time. Simulated time moves on through seconds() and frames(), and many
 * expectations depend on how much of it has passed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/ads_manager.h"
#include "game/ads/plugin_manager.h"
#include "platform/ads/interstitial_network.h"
#include "platform/ads/video_network.h"
#include "platform/core/scene_manager.h"
#include "support/alloc_counter.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The values differ on purpose so that a wrong pick shows: two skip flags are set and two left
// out, the first publisher row is disabled while the next two are enabled, and each platform has
// its own ids and links. Some tests edit this text by searching for exact pieces of it, such as
// the interstitial id list or an object's name followed by "components", so spacing and key order
// matter here.
constexpr const char* kScene = R"({"objects": [
  {"name": "PluginManager", "components": [{"class": "PluginManager", "video_appid": ["v-ios", "v-all"],
    "interstitial_appid": ["i-ios", "i-android"], "interstitial_appsignature": ["s-ios", "s-android"],
    "iosRateusAppId": "1450001234", "skipFirstMainMenu": true, "skipFirstPause": true,
    "publisherAccounts": [{"enabled": false, "iosLink": "https://ios.example/0", "androidLink": "https://play.example/0"},
                          {"enabled": true, "iosLink": "https://ios.example/1", "androidLink": "https://play.example/1"},
                          {"enabled": true, "iosLink": "https://ios.example/2", "androidLink": "https://play.example/2"}]}]},
  {"name": "AdsManager", "components": [{"class": "AdsManager"}]}
]})";

// A scheduler over networks that fill in a tenth of a second and whose
// adverts close by themselves within half a second.
class AdWorld {
public:
    // Everything is set up before the scene loads, because the scheduler seeds its settings and
    // starts the networks from then on. The hooks capture this object's address, so an AdWorld
    // must stay where it was built and not be copied or moved.
    explicit AdWorld(AdMode video_mode = AdMode::on, AdMode interstitial_mode = AdMode::on,
                     Platform platform = Platform::android, float skip_chance = 0) {
        w->device().set_platform(platform);
        w->device().set_identifier("com.example.snow");
        w->device().set_event_sink([this](std::string_view e, std::string_view d) {
            if (e == "open_url") opened.emplace_back(d);
        });
        // Writes are kept in order as key=value. Those from seeding are recorded too, and stay in
        // the list until the first request() clears it.
        w->settings().set_on_write([this](const std::string& k, const std::string& v) { writes.push_back(k + "=" + v); });
        AdSimulation s;
        s.no_fill_chance = 0;
        s.show_fail_chance = 0;
        // Equal bounds take the randomness out of the fill time: an advert is ready 0.1 s after it
        // is asked for.
        s.min_fill_seconds = s.max_fill_seconds = 0.1f;
        s.interstitial_seconds = 0;
        s.video_seconds = 0.1f;
        s.simulated_viewer = true;
        s.skip_chance = skip_chance;
        // One AdSimulation serves both networks and only the mode changes between the two calls,
        // so the timings and the skip chance are the same for both.
        s.mode = video_mode;
        w->system<VideoNetwork>().configure(s);
        s.mode = interstitial_mode;
        w->system<InterstitialNetwork>().configure(s);
        w.load(kScene);
        // One second is far longer than the 0.1 s fill, so a network that is on has its adverts
        // ready before the first request.
        w.seconds(1);
    }
    VideoNetwork& video() { return w->system<VideoNetwork>(); }
    InterstitialNetwork& interstitials() { return w->system<InterstitialNetwork>(); }
    PluginManager& scheduler() { return *PluginManager::instance; }

    // Asks for a placement; says which network put an advert up ("V", "I" or
    // "-"), then lets it close and the networks fill again.
    std::string request(int scene_id) {
        // The count before the call lets a show request that puts nothing up still be noticed. The
        // writes are cleared here so that afterwards they hold just what this request caused.
        const int asked = video().show_requests();
        writes.clear();
        scheduler().ShowAds(scene_id);
        // Must be read before time moves on, since the adverts close by themselves. "V asked" is
        // reached when neither network is showing but the video network's request count has grown;
        // if the interstitial network steps in after such a request, the answer is "I".
        const std::string shown = video().showing().active           ? "V"
                                  : interstitials().showing().active ? "I"
                                  : video().show_requests() > asked  ? "V asked"
                                                                     : "-";
        w.seconds(1);
        return shown;
    }

    TestWorld w;
    std::vector<std::string> writes, opened;
};

}  // namespace

TEST(PluginManager, FirstRunSeedsItsKeysInOrderThenSkipsAndRotatesTheMainMenuPlacement) {
    {
        TestWorld fresh;
        std::vector<std::string> writes;
        // Hooked up before the load, as seeding happens during it. The scene's flags decide the
        // last four values: skipFirstMainMenu and skipFirstPause are true and give 1, the two it
        // leaves out give 0.
        fresh->settings().set_on_write([&](const std::string& k, const std::string& v) { writes.push_back(k + "=" + v); });
        fresh.load(kScene);
        EXPECT_EQ(writes, (std::vector<std::string>{"once=1", "canHitApi=1", "mainMenu=1", "gamePlay=1", "pause=1",
                                                    "levelSelection=1", "skipFirstMainMenu=1", "skipFirstGamePlay=0",
                                                    "skipFirstPause=1", "skipFirstLevelSelection=0"}));
        for (const char* line : {"skipFirstMainMenu: 1", "skipFirstGamePlay: 0", "skipFirstPause: 1"})
            EXPECT_TRUE(fresh.logged(line)) << line;
        EXPECT_FALSE(fresh.logged("skipFirstLevelSelection: "));
    }  // one scheduler per process: the next world's is the instance once this one is gone
    {
        AdWorld a;
        // The skip uses up the request: it clears its own flag and leaves mainMenu at 1, so the
        // next request still starts at rotation 1.
        EXPECT_EQ(a.request(1), "-");
        EXPECT_TRUE(a.w.logged("** MainMenu First Ad Skiped **"));
        EXPECT_EQ(a.writes, std::vector<std::string>{"skipFirstMainMenu=0"});
        EXPECT_EQ(a.request(1), "V");  // rotation 1: the video network first
        EXPECT_EQ(a.writes, std::vector<std::string>{"mainMenu=2"});
        EXPECT_EQ(a.request(1), "I");  // rotation 2: the interstitial network first
        EXPECT_EQ(a.request(1), "V");
        // Each placement has its own skip flag, so the main menu's requests have not used up the
        // one for pause.
        EXPECT_EQ(a.request(3), "-");
        EXPECT_TRUE(a.w.logged("** Pause First Ad Skiped **"));
    }
    // A later start finds "once" and seeds nothing.
    TestWorld later;
    // Set before the recorder is attached, so this write cannot be taken for one of the
    // scheduler's, and before the load, where the key is looked up.
    later->settings().set_int("once", 1);
    std::vector<std::string> later_writes;
    later->settings().set_on_write([&](const std::string& k, const std::string& v) { later_writes.push_back(k + "=" + v); });
    later.load(kScene);
    EXPECT_TRUE(later_writes.empty());
}

// Each row gives the rotation value before the request, the mode of both networks, what must
// appear and the value written back. The rotation moves on even when nothing shows: mainMenu at 1
// with both networks off gives "-" and still writes 2. The rows with both off also fix where the
// video network is asked regardless ("V asked") and where it is not ("-").
TEST(PluginManager, EachPlacementTriesTheNetworksInTheOrderOfItsRotationRow) {
    struct Case {
        const char* key;
        int index;
        AdMode video, interstitial;
        int scene_id;
        const char* shown;
        int next;
    };
    const AdMode on = AdMode::on, off = AdMode::off;
    const Case cases[] = {
        {"mainMenu", 1, on, on, 1, "V", 2},        {"mainMenu", 1, off, on, 1, "I", 2},
        {"mainMenu", 2, on, on, 1, "I", 1},        {"mainMenu", 2, on, off, 1, "V", 1},
        {"gamePlay", 1, on, on, 2, "V", 2},        {"gamePlay", 1, off, on, 2, "I", 2},
        {"gamePlay", 2, on, on, 2, "I", 1},        {"gamePlay", 2, off, off, 2, "V asked", 1},
        {"pause", 1, on, on, 3, "I", 2},           {"pause", 2, on, on, 3, "I", 1},
        {"pause", 1, on, off, 3, "V", 2},          {"pause", 2, off, off, 3, "-", 1},
        {"levelSelection", 1, on, on, 4, "I", 2},  {"levelSelection", 2, on, on, 4, "I", 3},
        {"levelSelection", 3, on, on, 4, "V", 1},  {"levelSelection", 3, off, on, 4, "I", 1},
        {"levelSelection", 3, off, off, 4, "V asked", 1},
        {"mainMenu", 1, off, off, 1, "-", 2},
    };
    for (const Case& c : cases) {
        AdWorld a(c.video, c.interstitial);
        // The scene seeds these two flags as 1, and a skip would swallow the single request made
        // here. They have to be cleared after the load, which would otherwise find no "once" key
        // and seed over them.
        a.w->settings().set_int("skipFirstMainMenu", 0);
        a.w->settings().set_int("skipFirstPause", 0);
        a.w->settings().set_int(c.key, c.index);
        const std::string label = std::string(c.key) + " " + std::to_string(c.index) + " video " +
                                  ad_mode_name(c.video) + " interstitial " + ad_mode_name(c.interstitial);
        EXPECT_EQ(a.request(c.scene_id), c.shown) << label;
        // Comparing the whole list also proves that the rotation key is the one thing written.
        EXPECT_EQ(a.writes, std::vector<std::string>{std::string(c.key) + "=" + std::to_string(c.next)}) << label;
    }
}

TEST(PluginManager, TheLevelSelectionCyclesThroughThreeRequests) {
    AdWorld a;
    std::string seen;
    for (int i = 0; i < 4; ++i) seen += a.request(4);
    EXPECT_EQ(seen, "IIVI");
}

TEST(PluginManager, UnknownScenesAndKeysOutsideTheirCycleShowAndWriteNothing) {
    AdWorld a;
    for (int id : {0, 5, -1}) {
        EXPECT_EQ(a.request(id), "-") << id;
        EXPECT_TRUE(a.writes.empty()) << id;
    }
    // With every skip flag at 0, the silence below can come only from the key's value and not from
    // a first-time skip.
    for (const char* skip : {"skipFirstMainMenu", "skipFirstGamePlay", "skipFirstPause", "skipFirstLevelSelection"})
        a.w->settings().set_int(skip, 0);
    // The values lie outside each cycle: 0 and -1 below it, 3 just past the two steps of gamePlay
    // and 4 just past the three of levelSelection.
    for (const auto& [key, id, value] : {std::tuple{"mainMenu", 1, 0}, std::tuple{"gamePlay", 2, 3},
                                         std::tuple{"pause", 3, -1}, std::tuple{"levelSelection", 4, 4}}) {
        a.w->settings().set_int(key, value);
        // The second request shows that the first did not bring the key back into its cycle.
        for (int twice = 0; twice < 2; ++twice) {
            EXPECT_EQ(a.request(id), "-") << key;
            EXPECT_TRUE(a.writes.empty()) << key;  // silent for good
        }
    }
}

// A skip chance of 0 means the video is watched to the end and 1 means it is skipped. With the
// video network off the interstitial network stands in, which adds its own "Completed video" line
// ahead of the hook's; with both off nothing is logged.
TEST(PluginManager, RewardedVideosReachTheRewardHookOnlyWhenWatched) {
    struct Case {
        AdMode video, interstitial;
        float skip_chance;
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {AdMode::on, AdMode::on, 0, {"** On Rewarded Video Finished Successfully **"}},
        {AdMode::on, AdMode::on, 1, {"** Rewarded Video Skipped **"}},
        {AdMode::off, AdMode::on, 0, {"Completed video with reward: 10", "** On Rewarded Video Finished Successfully **"}},
        {AdMode::off, AdMode::off, 0, {}},
    };
    for (const Case& c : cases) {
        AdWorld a(c.video, c.interstitial, Platform::android, c.skip_chance);
        // Drops the start-up lines so that the filter below sees just what this one video logs.
        a.w.clear_log();
        AdsManager::instance->ShowRewardedVideo();
        a.w.seconds(1);
        std::vector<std::string> got;
        for (const std::string& line : a.w.log())
            if (line.find("Rewarded") != std::string::npos || line.find("Completed video") != std::string::npos)
                got.push_back(line);
        // Has to be an ASSERT: the loop after it indexes the expected lines by the position in
        // got, and would run past their end if more lines had been logged.
        ASSERT_EQ(got.size(), c.lines.size()) << ad_mode_name(c.video) << " " << c.skip_chance;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NE(got[i].find(c.lines[i]), std::string::npos) << got[i];
    }
}

TEST(AdsManager, StoreLinksGoThroughTheDevicesUrlOpener) {
    struct Case {
        Platform platform;
        const char* rate, *more;
    };
    // The desktop expects the same links as Android. The rate link is built from the device's
    // identifier there, and from the scene's iosRateusAppId on iOS.
    for (const Case c : {Case{Platform::android, "https://play.google.com/store/apps/details?id=com.example.snow",
                              "https://play.example/1"},
                         Case{Platform::other, "https://play.google.com/store/apps/details?id=com.example.snow",
                              "https://play.example/1"},
                         Case{Platform::ios, "https://apps.apple.com/app/id1450001234", "https://ios.example/1"}}) {
        AdWorld a(AdMode::off, AdMode::off, c.platform);
        AdsManager::instance->RateUs();
        AdsManager::instance->MoreGames();  // rows 1 and 2 are flagged: the earlier one opens
        EXPECT_EQ(AdsManager::instance->rateUs, c.rate);
        EXPECT_EQ(a.opened, (std::vector<std::string>{c.rate, c.more})) << platform_name(c.platform);
        // Changes the live scheduler's rows by reference. With none enabled MoreGames opens
        // nothing, so the count stays at the two links opened before.
        for (PublisherAccount& row : a.scheduler().publisherAccounts) row.enabled = false;
        AdsManager::instance->MoreGames();
        EXPECT_EQ(a.opened.size(), 2u);
    }
}

TEST(AdsManager, WithoutASchedulerEveryCallIsANoOpReportedOnce) {
    TestWorld w;
    w.load(R"({"objects": [{"name": "AdsManager", "components": [{"class": "AdsManager"}]}]})");
    AdsManager* m = AdsManager::instance;
    ASSERT_NE(m, nullptr);
    m->ShowThisSceneAds(1);
    m->ShowRewardedVideo();
    m->HideBanner();
    m->MoreGames();
    int reports = 0;
    // Each matching line adds 1, so four calls that each reported would give 4.
    for (const std::string& line : w.log()) reports += line.find("no PluginManager") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST(PluginManager, TheBannerShowsAtTheTopCentreOnTheFirstPollAfterItsFill) {
    TestWorld w;
    AdSimulation s;
    s.no_fill_chance = 0;
    // A fill of 1.2 s falls between the polls at 1.0 and 1.5. At 1.3 s the banner is therefore
    // ready but not yet shown, and the further 0.25 s reaches 1.55, just past the poll that shows
    // it.
    s.min_fill_seconds = s.max_fill_seconds = 1.2f;
    w->system<VideoNetwork>().configure(s);
    w.load(kScene);
    auto& v = w->system<VideoNetwork>();
    w.seconds(1.3);
    EXPECT_TRUE(w->device().never_sleep());
    EXPECT_TRUE(v.is_ready(VideoNetwork::kBannerPlacement));
    EXPECT_FALSE(v.banner_visible());  // polls every half second of game time: next at 1.5
    w.seconds(0.25);
    EXPECT_TRUE(v.banner_visible());
    EXPECT_EQ(v.banner_position(), BannerPosition::TopCenter);
    AdsManager::instance->DestroyBanner();
    EXPECT_FALSE(v.banner_visible());  // hidden, not destroyed:
    // No time passes between hiding and showing, so the banner returns at once, without waiting
    // for another fill or poll.
    PluginManager::instance->ShowVideoBanner();
    EXPECT_TRUE(v.banner_visible());
}

TEST(PluginManager, OfflineTheBannerRoutineKeepsPollingWithoutAllocating) {
    AdSimulation s;
    TestWorld offline;
    s.mode = AdMode::off;
    offline->system<VideoNetwork>().configure(s);
    offline.load(kScene);
    // Lets one-time allocations from loading and the first polls happen before counting starts.
    // The ten seconds counted then cover about twenty polls.
    offline.seconds(5);
    testing_support::start_counting_allocations();
    offline.seconds(10);
    EXPECT_EQ(testing_support::stop_counting_allocations(), 0);
    EXPECT_FALSE(offline->system<VideoNetwork>().banner_visible());
    // The routine is still alive because no banner has ever filled; it ends once one has been
    // shown.
    EXPECT_EQ(offline->routine_count(), 1u);
}

TEST(PluginManager, CopiesArrivingWithALaterSceneDestroyThemselves) {
    AdWorld a(AdMode::on, AdMode::on, Platform::other);
    PluginManager* first = PluginManager::instance;
    AdsManager* facade = AdsManager::instance;
    EXPECT_FALSE(a.interstitials().started());  // no interstitial network on desktop
    // The scheduler subscribes even where the network is not started, which gives a count to
    // compare after the copy has come and gone.
    EXPECT_EQ(a.interstitials().subscribers(), 1u);
    std::string copy = kScene;
    // Renames the copied objects so that find() can tell them from the first ones. Searching for
    // the name together with "components" hits the object's name and not its class, and 15 and 12
    // are the lengths of the two quoted names being replaced.
    copy.replace(copy.find("\"PluginManager\", \"components\""), 15, "\"Second\"");
    copy.replace(copy.find("\"AdsManager\", \"components\""), 12, "\"Second AdsManager\"");
    a.w->scenes().load_text(copy, "later", "MainMenu", 1);
    a.w.frames(2);
    EXPECT_EQ(PluginManager::instance, first);
    EXPECT_EQ(AdsManager::instance, facade);
    EXPECT_EQ(a.w->find("Second"), nullptr);
    EXPECT_EQ(a.w->find("Second AdsManager"), nullptr);
    EXPECT_NE(a.w->find("PluginManager"), nullptr);
    EXPECT_EQ(a.interstitials().subscribers(), 1u);  // the copy's subscription went with it
    EXPECT_EQ(a.w->routine_count(), 0u);              // one banner routine ran, and it is done
}

// The interstitial network starts with its platform's own app id: entry 0 on
// iOS, entry 1 on Android, none on a desktop; a list too short for the
// platform leaves it off with one warning.
TEST(PluginManager, TheInterstitialNetworkStartsWithItsPlatformsAppId) {
    struct Case {
        Platform platform;
        const char* ids;  // the interstitial_appid list
        const char* started_with;  // null: not started
    };
    const Case cases[] = {
        {Platform::android, R"(["i-ios", "i-android"])", "i-android"},
        {Platform::ios, R"(["i-ios", "i-android"])", "i-ios"},
        {Platform::other, R"(["i-ios", "i-android"])", nullptr},
        {Platform::ios, R"(["i-ios"])", "i-ios"},
        {Platform::android, R"(["i-ios"])", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(platform_name(c.platform)) + " " + c.ids);
        TestWorld w;
        w->device().set_platform(c.platform);
        std::string scene = kScene;
        const std::string ids = R"(["i-ios", "i-android"])";
        // Swaps the list inside the scene text. If the searched piece no longer matched kScene,
        // find would return npos and replace would throw.
        scene.replace(scene.find(ids), ids.size(), c.ids);
        w.load(scene);
        w.frames(1);
        const InterstitialNetwork& net = w->system<InterstitialNetwork>();
        EXPECT_EQ(net.started(), c.started_with != nullptr);
        if (c.started_with) EXPECT_EQ(net.app_id(), c.started_with);
        const bool warned = w.logged(std::string("no interstitial app id for ") + platform_name(c.platform));
        // A warning is due only where an id was needed and missing. Android with one entry lacks
        // entry 1 and warns; the desktop does not start the network either, but stays silent.
        EXPECT_EQ(warned, !c.started_with && c.platform != Platform::other);
    }
}
