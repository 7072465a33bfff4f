// Advert figures: a frame of the main menu with the scheduler, its advert
// screen and both simulated networks (a banner up and a video playing), next
// to the same menu offline, and the heap allocations of those frames.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "app/game_app.h"
#include "platform/ads/interstitial_network.h"
#include "platform/ads/video_network.h"
#include "platform/core/log.h"

namespace {

void run_menu(benchmark::State& state, const char* ads) {
    engine::Log::set_echo(false);
    app::Options o;
    o.headless = true;
    o.ads = ads;
    o.platform = "android";
    o.data_dir = std::string("/tmp/snowplow-bench-ads-") + ads;
    app::GameApp game(o);
    std::string error;
    if (!game.init(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // A player who watches the whole of a long video.
    engine::AdSimulation sim = game.world().system<engine::VideoNetwork>().simulation();
    sim.simulated_viewer = false;
    sim.video_seconds = 60;
    game.world().system<engine::VideoNetwork>().configure(sim);
    game.world().system<engine::InterstitialNetwork>().configure(sim);
    if (!game.start("")) {
        state.SkipWithError("the splash did not load");
        return;
    }
    for (int f = 0; f < 600; ++f) game.step();  // the main menu, its fills in
    auto& video = game.world().system<engine::VideoNetwork>();
    if (video.is_ready()) video.show();
    for (int f = 0; f < 420; ++f) game.step();  // its placement filled again, its close button up
    const long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        game.world().frame(game.frame_seconds());
        ++frames;
    }
    const long allocations = g_allocations.load() - before;  // before the counters' own
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["banner"] = video.banner_visible();
    state.counters["video_playing"] = video.showing().active;
}

void BM_MainMenuFrameAdvertsOn(benchmark::State& state) { run_menu(state, "on"); }
void BM_MainMenuFrameAdvertsOff(benchmark::State& state) { run_menu(state, "off"); }
// Few enough iterations that the video plays throughout.
BENCHMARK(BM_MainMenuFrameAdvertsOn)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_MainMenuFrameAdvertsOff)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace

BENCHMARK_MAIN();
