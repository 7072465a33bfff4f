// Scenery that grows during play: Level01 won by the autopilot while 1,000 or
// 10,000 static boxes (every other one a trigger zone) appear on the open
// snowfield east of the road, a batch every few frames. Each run is paired
// with a run of the same level without them: the frame loop's time of the two
// (the game's steps, the additions themselves aside) as a ratio, the same for
// the frames after the last batch, and the slowest step of the run with them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr long kFirstBatch = 60;   // frame of the first additions
constexpr long kBatchEvery = 4;    // frames between batches
constexpr int kBatches = 100;
constexpr long kMostFrames = 60L * 600;
// From this frame on every batch is in and every rebuild done: play among them.
constexpr long kSettled = kFirstBatch + kBatches * kBatchEvery + 300;

struct Run {
    double loop_seconds = 0;     // the steps, summed
    double settled_seconds = 0;  // those from kSettled on
    double slowest_step = 0;     // seconds
    double slowest_in_play = 0;  // seconds, from the first batch on (the level's own building aside)
    double adding_seconds = 0;   // the additions, summed (not in the loop)
    long frames = 0;
    int objects = 0;             // the physics world's at the end
    bool won = false;
};

// The field east of the road: x 60..260 m, z -160..600 m, in rows as dense as
// `count` needs; boxes of 2 m standing on the ground.
Vec3 place(int index, int count) {
    const int across = std::max(1, static_cast<int>(std::sqrt(count * 200.0 / 760.0)));
    const int rows = (count + across - 1) / across;
    const float dx = 200.0f / static_cast<float>(across), dz = 760.0f / static_cast<float>(std::max(rows, 1));
    return {60 + dx * (static_cast<float>(index % across) + 0.5f), 1,
            -160 + dz * (static_cast<float>(index / across) + 0.5f)};
}

void add_batch(World& world, int from, int to, int count) {
    for (int i = from; i < to; ++i) {
        GameObject& o = world.create_object("Added " + std::to_string(i));
        o.transform().set_position(place(i, count));
        auto& box = o.add_component<BoxCollider>();
        box.set_size({2, 2, 2});
        box.set_trigger(i % 2 == 1);
    }
}

Run play_level01(int statics) {
    Run r;
    Log::set_echo(false);
    app::Options o;
    o.headless = true;
    o.scene = "Level01";
    o.autoplay = true;
    o.data_dir = (fs::temp_directory_path() / ("snowplow-bench-statics-" + std::to_string(::getpid()))).string();
    auto game = std::make_unique<app::GameApp>(o);
    std::string error;
    if (!game->init(error) || !game->start("Level01") || !game->attach_autopilot("", error)) return r;
    const int per_batch = statics / kBatches;
    int added = 0;
    while (game->level_result().empty() && r.frames < kMostFrames) {
        if (added < statics && r.frames >= kFirstBatch && (r.frames - kFirstBatch) % kBatchEvery == 0) {
            const auto a0 = std::chrono::steady_clock::now();
            add_batch(game->world(), added, added + per_batch, statics);
            added += per_batch;
            r.adding_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - a0).count();
        }
        const auto t0 = std::chrono::steady_clock::now();
        game->step();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        r.loop_seconds += s;
        if (r.frames >= kSettled) r.settled_seconds += s;
        r.slowest_step = std::max(r.slowest_step, s);
        if (r.frames >= kFirstBatch) r.slowest_in_play = std::max(r.slowest_in_play, s);
        ++r.frames;
    }
    r.won = game->level_result().rfind("complete", 0) == 0;
    r.objects = game->world().system<PhysicsWorld>().object_count();
    return r;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_Level01StaticsAddedInPlay(benchmark::State& state) {
    const int statics = static_cast<int>(state.range(0));
    std::vector<double> ratios, settled, slowest, slowest_in_play, slowest_none, adding;
    bool won = true, same_frames = true;
    int objects = 0;
    for (auto _ : state) {
        const Run none = play_level01(0);
        const Run with = play_level01(statics);
        state.SetIterationTime(with.loop_seconds);
        ratios.push_back(with.loop_seconds / none.loop_seconds);
        settled.push_back(with.settled_seconds / none.settled_seconds);
        slowest.push_back(with.slowest_step * 1e3);
        slowest_in_play.push_back(with.slowest_in_play * 1e3);
        slowest_none.push_back(none.slowest_step * 1e3);
        adding.push_back(with.adding_seconds * 1e6 / std::max(statics, 1));
        won = won && none.won && with.won;
        same_frames = same_frames && none.frames == with.frames;
        objects = with.objects;
    }
    state.counters["loop_vs_none"] = median(ratios);
    state.counters["settled_loop_vs_none"] = median(settled);
    // Each run's slowest step, the median of the runs (one preempted step aside).
    state.counters["slowest_frame_ms"] = median(slowest);
    state.counters["slowest_frame_in_play_ms"] = median(slowest_in_play);
    state.counters["slowest_frame_none_ms"] = median(slowest_none);
    state.counters["adding_us_per_static"] = median(adding);
    state.counters["objects"] = objects;
    state.counters["won_in_same_frames"] = won && same_frames ? 1 : 0;
}
BENCHMARK(BM_Level01StaticsAddedInPlay)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
