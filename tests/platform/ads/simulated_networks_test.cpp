/*
 * Runs the simulated video and interstitial advert networks inside a TestWorld and checks what a
 * game would see of them. The tests share a pattern: configure a network with chosen odds, start
 * it, let frames pass until adverts have loaded, then show one and look at the result. Configuring
 * comes before starting, and a wait of five seconds stands for "loaded", because the first test
 * bounds a fill at about four. Show results arrive through callbacks that append to local vectors,
 * so a result reported twice fails a test just as a missing one does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/interstitial_network.h"
#include "platform/ads/video_network.h"
#include "support/alloc_counter.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Both failure chances are zeroed so that a test fails on the network's behaviour and not on an
// unlucky draw. The other settings keep their defaults, and tests that need a refusal or a skip
// put that chance back themselves.
AdSimulation quick(AdMode mode = AdMode::on, uint64_t seed = 1) {
    AdSimulation s;
    s.mode = mode;
    s.seed = seed;
    s.no_fill_chance = 0;
    s.show_fail_chance = 0;
    return s;
}

// Seconds of real time from now until each placement first reports ready (-1: not within 20 s).
std::vector<float> ready_times(TestWorld& w, const std::vector<std::string_view>& placements) {
    auto& v = w->system<VideoNetwork>();
    // The -1 doubles as the "not yet seen" mark that the loop tests, so a placement keeps the time
    // of its first ready frame.
    std::vector<float> at(placements.size(), -1);
    // Twenty seconds at 60 frames a second. Readiness is asked before the frame runs, so the index
    // equals the frames already played: ready at index 90 gives 1.5 s.
    for (int frame = 0; frame < 20 * 60; ++frame) {
        for (size_t i = 0; i < placements.size(); ++i)
            if (at[i] < 0 && v.is_ready(placements[i])) at[i] = static_cast<float>(frame) / 60;
        w.frames(1);
    }
    return at;
}

}  // namespace

// Seed 1 runs twice and seed 7 once, each in a fresh world, so the recorded times can depend on
// nothing but the seed.
TEST(VideoNetwork, FillsArriveAfterASeededDelayWhileTheGameClockIsFrozen) {
    std::vector<float> first, again, other;
    for (uint64_t seed : {1, 1, 7}) {
        TestWorld w;
        w->set_time_scale(0);  // adverts run on real time, as over a paused game
        auto& v = w->system<VideoNetwork>();
        v.configure(quick(AdMode::on, seed));
        EXPECT_FALSE(v.is_ready());  // not before initialising
        v.initialize("1234", false);
        // On the first pass `first` is still empty and takes the times. On the second it holds
        // three values, so they go to `again`. Seed 7 goes to `other`.
        std::vector<float>& out = seed == 7 ? other : first.empty() ? first : again;
        out = ready_times(w, {VideoNetwork::kDefaultPlacement, VideoNetwork::kRewardedPlacement,
                              VideoNetwork::kBannerPlacement});
        for (float t : out) {
            // The 0.02 s of slack covers one frame of 1/60 s (about 0.017 s). A placement that
            // never became ready holds -1 and fails here too.
            EXPECT_GE(t, 1.0f - 0.02f);
            EXPECT_LE(t, 4.0f + 0.02f);
        }
    }
    // Exact comparison of floats works because equal frame numbers divided by 60 give equal
    // values.
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST(VideoNetwork, OfflineAndFailingNetworksServeNothingAndReportFailedAtOnce) {
    struct Case {
        AdMode mode;
        float no_fill;
    };
    // The last case has a working network that finds no advert for any request, which must look to
    // the game just like a network that is off or failing.
    for (const Case c : {Case{AdMode::off, 0}, Case{AdMode::fail, 0}, Case{AdMode::on, 1}}) {
        TestWorld w;
        auto& v = w->system<VideoNetwork>();
        AdSimulation s = quick(c.mode);
        s.no_fill_chance = c.no_fill;
        v.configure(s);
        v.initialize("1234", false);
        v.banner_show();
        // Far longer than the slowest fill of four seconds, so "not ready" can't merely mean
        // "still loading".
        w.seconds(30);
        EXPECT_FALSE(v.is_ready()) << ad_mode_name(c.mode);
        EXPECT_FALSE(v.is_ready(VideoNetwork::kRewardedPlacement));
        EXPECT_FALSE(v.banner_visible());
        std::vector<ShowResult> results;
        v.show(VideoNetwork::kRewardedPlacement, [&](ShowResult r) { results.push_back(r); });
        v.show("noSuchPlacement", [&](ShowResult r) { results.push_back(r); });
        // No frame runs between the calls and this check, so both callbacks must have been called
        // from inside show().
        EXPECT_EQ(results, (std::vector<ShowResult>{ShowResult::Failed, ShowResult::Failed}));
        EXPECT_FALSE(v.showing().active);
        // Refused requests count as well, including the one for an unknown placement.
        EXPECT_EQ(v.show_requests(), 2);
    }
}

TEST(VideoNetwork, RewardedVideoFinishesWhenWatchedAndIsSkippedWhenClosedEarly) {
    struct Case {
        const char* how;
        bool viewer;
        float skip_chance;
        bool player_closes_at_once;
        ShowResult want;
    };
    // Without a simulated viewer the video runs to its end unless the test closes it. With one, a
    // skip chance of 1 or 0 makes the viewer's choice certain.
    for (const Case c : {Case{"watched", false, 0, false, ShowResult::Finished},
                         Case{"player closes", false, 0, true, ShowResult::Skipped},
                         Case{"viewer skips", true, 1, false, ShowResult::Skipped},
                         Case{"viewer watches", true, 0, false, ShowResult::Finished}}) {
        TestWorld w;
        auto& v = w->system<VideoNetwork>();
        AdSimulation s = quick();
        s.simulated_viewer = c.viewer;
        s.skip_chance = c.skip_chance;
        v.configure(s);
        v.initialize("1234", false);
        w.seconds(5);
        ASSERT_TRUE(v.is_ready(VideoNetwork::kRewardedPlacement));
        std::vector<ShowResult> results;
        v.show(VideoNetwork::kRewardedPlacement, [&](ShowResult r) { results.push_back(r); });
        ASSERT_TRUE(v.showing().active) << c.how;
        EXPECT_EQ(v.showing().format, AdFormat::rewarded_video);
        EXPECT_FALSE(v.is_ready(VideoNetwork::kRewardedPlacement));  // used up; loading the next
        std::vector<ShowResult> second;
        // This placement has had five seconds to load as well, so the refusal comes from the
        // advert already showing.
        v.show(VideoNetwork::kDefaultPlacement, [&](ShowResult r) { second.push_back(r); });
        EXPECT_EQ(second, std::vector<ShowResult>{ShowResult::Failed});  // one advert at a time
        if (c.player_closes_at_once) {
            EXPECT_TRUE(v.close());
        }
        // Half a second past the video's length, so its end is surely behind. In the cases closed
        // early the same wait would expose a second, late result.
        w.seconds(s.video_seconds + 0.5);
        EXPECT_FALSE(v.showing().active) << c.how;
        EXPECT_EQ(results, std::vector<ShowResult>{c.want}) << c.how;
        w.seconds(5);
        EXPECT_TRUE(v.is_ready(VideoNetwork::kRewardedPlacement)) << c.how;
    }
}

// The waits here are five seconds, more than a fill takes, so an empty location means that nothing
// was requested for it.
TEST(InterstitialNetwork, ServesOnlyWhatWasCachedAndClosesAfterItsCountdown) {
    TestWorld w;
    auto& n = w->system<InterstitialNetwork>();
    n.configure(quick());
    // A request made before start() is dropped and not queued: "Level" is still empty five seconds
    // after the start and has to be asked for again.
    n.cache_interstitial("Level");
    w.seconds(5);
    EXPECT_FALSE(n.has_interstitial("Level"));  // nothing before the network starts
    n.start("app", "signature");
    w.seconds(5);
    EXPECT_TRUE(n.has_interstitial(InterstitialNetwork::kDefaultLocation));  // cached by itself
    EXPECT_FALSE(n.has_interstitial("Level"));
    n.show_interstitial("Level");
    EXPECT_FALSE(n.showing().active);
    n.cache_interstitial("Level");
    w.seconds(5);
    ASSERT_TRUE(n.has_interstitial("Level"));

    n.show_interstitial("Level");
    ASSERT_TRUE(n.showing().active);
    EXPECT_FALSE(n.has_interstitial("Level"));
    // The two waits straddle the countdown, half a second before its end and half a second after
    // it, so close() is refused first and accepted next.
    w.seconds(n.simulation().interstitial_seconds - 0.5);
    EXPECT_FALSE(n.close());  // the close button is not there yet
    w.seconds(1);
    EXPECT_TRUE(n.close());
    EXPECT_FALSE(n.showing().active);
    w.seconds(5);
    EXPECT_FALSE(n.has_interstitial("Level"));  // a named location is cached only when asked

    n.show_interstitial(InterstitialNetwork::kDefaultLocation);
    w.seconds(n.simulation().interstitial_seconds + 0.1);
    EXPECT_TRUE(n.close());
    w.seconds(5);
    EXPECT_TRUE(n.has_interstitial(InterstitialNetwork::kDefaultLocation));  // the default one is
    // "Level" once and the default location once. The earlier attempt to show "Level" with nothing
    // cached isn't counted.
    EXPECT_EQ(n.interstitial_shows(), 2);
}

TEST(InterstitialNetwork, AWatchedRewardedVideoRaisesTheCompletedEventForItsSubscribers) {
    TestWorld w;
    auto& n = w->system<InterstitialNetwork>();
    n.configure(quick());
    std::vector<std::string> heard;
    // The handler joins location and reward with a space, so one string comparison checks both
    // arguments and the number of calls.
    const int id = n.subscribe_completed_rewarded_video(
        [&](const std::string& location, int reward) { heard.push_back(location + " " + std::to_string(reward)); });
    n.start("app", "signature");
    w.seconds(5);
    n.show_rewarded_video(InterstitialNetwork::kItemStoreLocation);
    ASSERT_TRUE(n.showing().active);
    // A rewarded video can be closed at once, unlike an interstitial, which refuses until its
    // countdown ends.
    EXPECT_TRUE(n.close());  // closed early: no reward
    n.show_rewarded_video(InterstitialNetwork::kItemStoreLocation);  // not loaded again yet: loads one
    EXPECT_FALSE(n.showing().active);
    w.seconds(5);
    n.show_rewarded_video(InterstitialNetwork::kItemStoreLocation);
    w.seconds(n.simulation().video_seconds + 0.5);
    // One entry from three show calls: the first was closed early, the second had nothing loaded,
    // and the third ran to its end with a reward of 10.
    EXPECT_EQ(heard, std::vector<std::string>{"Item Store 10"});
    n.unsubscribe_completed_rewarded_video(id);
    EXPECT_EQ(n.subscribers(), 0u);
}

TEST(SimulatedNetworks, SteadyFramesAllocateNothing) {
    TestWorld w;
    auto& v = w->system<VideoNetwork>();
    auto& n = w->system<InterstitialNetwork>();
    AdSimulation s = quick();
    // The video must outlast the ten seconds of warming up and the 600 counted frames, or its end
    // would fall inside the count.
    s.video_seconds = 1000;
    v.configure(s);
    n.configure(s);
    v.initialize("1234", false);
    v.banner_show();
    n.start("app", "signature");
    // Loading may allocate, so the fills are left to finish before counting starts.
    w.seconds(10);
    ASSERT_TRUE(v.is_ready());
    v.show();  // a video playing through the counted frames
    w.seconds(10);  // and its placement loaded again
    testing_support::start_counting_allocations();
    w.frames(600);
    EXPECT_EQ(testing_support::stop_counting_allocations(), 0);
}
