// The whole campaign headless, every level driven by the autopilot in turn as
// the level selection opens it: frame seconds per wall second and the
// process's peak memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/game_app.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"

namespace {

constexpr int kFrameLimit = 600 * 60;  // ten minutes of play a level at most

void BM_CampaignHeadless(benchmark::State& state) {
    engine::Log::set_echo(false);
    double frame_seconds = 0, wall_seconds = 0, load_seconds = 0;
    int levels = 0, won = 0;
    for (auto _ : state) {
        for (int n = 1; n <= 19; ++n) {
            char scene[16];
            std::snprintf(scene, sizeof scene, "Level%02d", n);
            app::Options o;
            o.headless = true;
            o.data_dir = "/tmp/snowplow-bench-campaign";
            app::GameApp game(o);
            std::string error;
            if (!game.init(error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            game.world().settings().set_int("unlockLevel", n);
            game.world().settings().set_int("already_level_unlocked", n);
            const auto t0 = std::chrono::steady_clock::now();
            if (!game.start(scene) || !game.attach_autopilot("", error)) continue;  // not built yet
            game.step();  // the scene builds in its first frame
            load_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            int frames = 1;
            while (game.level_result().empty() && frames < kFrameLimit) {
                game.step();
                ++frames;
            }
            wall_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            frame_seconds += frames * static_cast<double>(game.frame_seconds());
            ++levels;
            won += game.level_result().rfind("complete", 0) == 0;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["levels"] = levels / static_cast<double>(state.iterations());
    state.counters["levels_won"] = won / static_cast<double>(state.iterations());
    state.counters["frame_s_per_wall_s"] = frame_seconds / wall_seconds;
    state.counters["load_ms_per_level"] = levels ? 1000 * load_seconds / levels : 0;
    state.counters["peak_memory_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_CampaignHeadless)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
