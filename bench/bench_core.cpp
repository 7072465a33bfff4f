// Engine core figures: update dispatch, idle frames, scene loading, lookups
// and the empty headless loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "alloc_counter.h"
#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

using namespace engine;

namespace {

class Spinner : public Behaviour {
    ENGINE_COMPONENT(Spinner)
public:
    float angle = 0;
    float speed = 1;
    void describe(Fields& f) override {
        Behaviour::describe(f);
        f.field("angle", angle);
        f.field("speed", speed);
    }
    void update() override { angle += speed; }
};
ENGINE_REGISTER(Spinner);

void fill(World& w, int objects, bool with_behaviour) {
    for (int i = 0; i < objects; ++i) {
        GameObject& o = w.create_object("Object " + std::to_string(i));
        if (with_behaviour) o.add_component<Spinner>();
    }
}

// Update dispatch: cost of one frame's update pass per behaviour.
void BM_UpdateDispatch(benchmark::State& state) {
    World w;
    fill(w, static_cast<int>(state.range(0)), true);
    w.frame(1.0f / 60);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) w.run_updates();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    state.counters["ns_per_behaviour"] = ns / (static_cast<double>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

// A whole idle frame of 1,000 objects, with the heap allocations it makes.
void BM_IdleFrameAllocations(benchmark::State& state) {
    World w;
    fill(w, 1000, true);
    for (int i = 0; i < 10; ++i) w.frame(1.0f / 60);
    const long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        w.frame(1.0f / 60);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_IdleFrameAllocations);

std::string scene_text(int objects) {
    std::string s = "{\"objects\": [\n";
    for (int i = 0; i < objects; ++i) {
        s += "{\"name\": \"Object " + std::to_string(i) + "\", \"position\": [" + std::to_string(i) +
             ", 0, 0], \"components\": [{\"class\": \"Spinner\", \"speed\": 2}]}";
        s += i + 1 < objects ? ",\n" : "\n";
    }
    return s + "]}";
}

// Loading a scene of 1,000 objects with components (parse and build, the
// previous copy going), per object: wall time and heap bytes asked for.
void BM_SceneLoad(benchmark::State& state) {
    Log::set_echo(false);
    constexpr int kObjects = 1000;
    const std::string text = scene_text(kObjects);
    World w;
    const long bytes_before = g_allocated_bytes.load();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (!w.scenes().load_text(text, "bench.json", "Bench")) state.SkipWithError("load failed");
    }
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    const double loads = static_cast<double>(state.iterations()) * kObjects;
    state.counters["us_per_object"] = us / loads;
    state.counters["bytes_per_object"] = static_cast<double>(g_allocated_bytes.load() - bytes_before) / loads;
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

// Finding by name: the cost should not grow with the number of objects.
void BM_FindByName(benchmark::State& state) {
    World w;
    fill(w, static_cast<int>(state.range(0)), false);
    const std::string name = "Object " + std::to_string(state.range(0) - 1);
    for (auto _ : state) benchmark::DoNotOptimize(w.find(name));
}
BENCHMARK(BM_FindByName)->Arg(100)->Arg(10000);

// The empty headless loop: frames per second of wall time.
void BM_EmptyFrame(benchmark::State& state) {
    World w;
    for (auto _ : state) w.frame(1.0f / 60);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
