// Game figures: the plow trail's rebuild at 1,000 points, and its
// allocations per frame.
#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "app/game_app.h"
#include "game/snow/trail.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

using namespace engine;

namespace {

// An emitter that has laid 1,000 points (long life, a point every frame).
struct LongTrail {
    World world;
    GameObject* emitter = nullptr;
    Trail* trail = nullptr;
    float z = 0;
    LongTrail() {
        Log::set_echo(false);
        emitter = &world.create_object("Blade");
        trail = &emitter->add_component<Trail>();
        trail->lifeTime = 1000;
        trail->minVertexDistance = 0.01f;
        trail->maxVertexDistance = 0.05f;
        trail->optimizeCount = 1000000;  // keep every point
        while (trail->pointCnt < 1000) step();
    }
    void step() {
        z += 0.1f;
        emitter->transform().set_position({0, 0, z});
        world.frame(1.0f / 60);
    }
};

void BM_TrailRebuild1000(benchmark::State& state) {
    LongTrail t;
    // Keep the count at 1,000: the emitter stands still, so only the head moves.
    t.trail->maxVertexDistance = 1e9f;
    for (int i = 0; i < 5; ++i) t.world.frame(1.0f / 60);
    const long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        t.world.run_updates();            // the trail's update: expiry, emission
        t.trail->ribbon()->shared_mesh();  // and the rebuild a drawing asks for
        ++frames;
    }
    state.counters["points"] = t.trail->pointCnt;
    state.counters["allocations_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_TrailRebuild1000)->Unit(benchmark::kMicrosecond);

// Level01 as the autopilot plays it: heap allocations in its steady frames
// (600 to 1,500: driving to the zone and plowing; loading and the result aside).
void BM_Level01SteadyFrameAllocations(benchmark::State& state) {
    Log::set_echo(false);
    long allocations = 0, frames = 0;
    for (auto _ : state) {
        app::Options o;
        o.headless = true;
        o.data_dir = "/tmp/snowplow-bench-level01";
        app::GameApp game(o);
        std::string error;
        if (!game.init(error) || !game.start("Level01") || !game.attach_autopilot("", error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int f = 0; f < 600; ++f) game.step();
        const long before = g_allocations.load();
        for (int f = 600; f < 1500; ++f) game.step();
        allocations += g_allocations.load() - before;
        frames += 900;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_Level01SteadyFrameAllocations)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
