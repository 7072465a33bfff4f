// Traffic figures: Level10 won by the autopilot with its traffic, in frame
// seconds per wall second; 20 traffic cars' rays and moves in one frame; and
// heap allocations per steady Level10 frame, spawning aside.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

#include <LinearMath/btAlignedAllocator.h>

#include "alloc_counter.h"
#include "app/game_app.h"
#include "game/vehicle/car_main.h"
#include "game/vehicle/movement.h"
#include "game/vehicle/taffic.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Bullet's heap, counted apart from operator new's.
std::atomic<long> g_bullet_allocations{0};
void* bullet_allocate(size_t n) {
    ++g_bullet_allocations;
    return std::malloc(n);
}

// A store where Level10 is open, in a folder of its own.
std::string open_store() {
    const fs::path dir = fs::temp_directory_path() / ("snowplow-bench-traffic-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "settings.json")
        << R"({"ints": {"already_level_unlocked": 10, "unlockLevel": 10}, "strings": {}, "version": 1})";
    return dir.string();
}

// Level10 from an open store; with `autopilot` the autopilot drives, else the
// ambulance waits at the start while the traffic goes on.
std::unique_ptr<app::GameApp> level10(bool autopilot = true, const char* scene = "Level10") {
    Log::set_echo(false);
    app::Options o;
    o.headless = true;
    o.scene = scene;
    o.autoplay = true;
    o.data_dir = open_store();
    auto game = std::make_unique<app::GameApp>(o);
    std::string error;
    if (!game->init(error) || !game->start(scene)) return nullptr;
    if (autopilot && !game->attach_autopilot("", error)) return nullptr;
    return game;
}

void BM_Level10WonByTheAutopilot(benchmark::State& state) {
    double frame_seconds = 0, wall = 0;
    bool won = true;
    for (auto _ : state) {
        auto game = level10();
        if (!game) {
            state.SkipWithError("Level10 did not start");
            return;
        }
        long frames = 0;
        const auto t0 = std::chrono::steady_clock::now();
        while (game->level_result().empty() && frames < 60L * 600) {
            game->step();
            ++frames;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        wall += s;
        frame_seconds += frames / 60.0;
        won = won && game->level_result().rfind("complete", 0) == 0;
    }
    state.counters["frame_seconds_per_wall_second"] = frame_seconds / wall;
    state.counters["won"] = won ? 1 : 0;
}
BENCHMARK(BM_Level10WonByTheAutopilot)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// 20 cars in lanes of their own on open ground, all with a clear way: each
// frame every car casts its three rays and moves on.
void BM_TwentyTrafficCarsRaysAndMoves(benchmark::State& state) {
    Log::set_echo(false);
    World world;
    GameObject& ground = world.create_object("Ground");
    ground.transform().set_position({0, -0.5f, 0});
    ground.add_component<BoxCollider>().set_size({400, 1, 4000});
    GameObject& spawner = world.create_object("Main Camera");
    spawner.add_component<Taffic>().OFFTime = 0;  // counts down never: no spawning here
    for (int i = 0; i < 20; ++i) {
        GameObject& car = world.create_object("traffic0");
        car.transform().set_position({-95.0f + 10.0f * i, 1, -1500});
        auto& body = car.add_component<RigidBody>();
        body.set_kinematic(true);
        car.add_component<BoxCollider>().set_size({1.9f, 1.5f, 4.2f});
        car.add_component<Movement>();
    }
    for (int i = 0; i < 3; ++i) world.frame(1.0f / 60);  // started, in the physics world
    const long before = g_allocations.load();
    long frames = 0;
    for (auto _ : state) {
        world.run_updates();  // every car's rays and move
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_TwentyTrafficCarsRaysAndMoves)->Unit(benchmark::kMicrosecond);

// The same for the cars on Level10's road, among its banks, posts, trees and
// houses, once the road has filled: each frame, one extra pass of every car's
// update is timed (rays and move), scaled to 20 cars.
void BM_Level10TrafficCarsRaysAndMoves(benchmark::State& state) {
    auto game = level10(false);
    if (!game) {
        state.SkipWithError("Level10 did not start");
        return;
    }
    for (int i = 0; i < 60 * 60; ++i) game->step();
    double cars = 0, frames = 0;
    for (auto _ : state) {
        game->step();
        std::vector<Movement*> on_road = game->world().find_objects_of_type<Movement>();
        std::erase_if(on_road, [](Movement* car) { return !car->started() || car->marked_for_destruction(); });
        const auto t0 = std::chrono::steady_clock::now();
        for (Movement* car : on_road) car->update();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(on_road.empty() ? 0 : s * 20 / static_cast<double>(on_road.size()));
        cars += static_cast<double>(on_road.size());
        frames += 1;
    }
    state.counters["cars_on_road"] = cars / frames;
}
BENCHMARK(BM_Level10TrafficCarsRaysAndMoves)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(2400);

// The driving buttons held, so frames in which one goes down or up can be left out.
std::array<bool, 5> held_buttons(const CarMain* driving) {
    if (!driving) return {};
    return {driving->isAcceleratorPressed, driving->isReversePressed, driving->isHandBrakePressed,
            driving->isSteerLeftPressed, driving->isSteerRightPressed};
}

// Level10 with traffic on the road, driven by the autopilot: heap allocations
// in frames in which no car is spawned and no driving button goes down or up
// (a button's binding reaches its method by name, which allocates; that is
// the UI's cost), counted until the level is won. The run's own record of
// frame times grows now and then (twice in 1,200 frames); that is the app's.
void BM_Level10SteadyFrameAllocations(benchmark::State& state) {
    btAlignedAllocSetCustom(&bullet_allocate, &std::free);
    auto game = level10();
    if (!game) {
        state.SkipWithError("Level10 did not start");
        return;
    }
    for (int i = 0; i < 60 * 6; ++i) game->step();  // under way, cars on the road
    Taffic* spawner = game->world().find_object_of_type<Taffic>();
    CarMain* driving = game->world().find_object_of_type<CarMain>();
    auto buttons = [&] { return held_buttons(driving); };
    long steady = 0, allocations = 0, worst = 0, bullet = 0;
    for (auto _ : state) {
        if (!game->level_result().empty()) {
            state.SkipWithError("the level ended before the count did");
            break;
        }
        const float countdown = spawner ? spawner->seconds : 0;
        const auto held = buttons();
        const long before = g_allocations.load(), bullet_before = g_bullet_allocations.load();
        game->step();
        const long made = g_allocations.load() - before;
        if (countdown < 0) continue;  // this frame spawned (or would have)
        if (held != buttons()) continue;  // a button went down or up
        ++steady;
        allocations += made;
        bullet += g_bullet_allocations.load() - bullet_before;
        worst = std::max(worst, made);
    }
    state.counters["allocations_per_steady_frame"] = steady ? static_cast<double>(allocations) / steady : 0;
    state.counters["worst_steady_frame"] = static_cast<double>(worst);
    state.counters["steady_frames"] = static_cast<double>(steady);
    state.counters["bullet_allocations_per_steady_frame"] = steady ? static_cast<double>(bullet) / steady : 0;
}
BENCHMARK(BM_Level10SteadyFrameAllocations)->Iterations(1200);

// The same frames with the spawning ones kept in, once each car the spawner
// keeps making (traffic0, traffic1) has had one of its copies leave the road:
// from then on a spawn takes a parked copy back and must cost that frame no
// heap allocation. A spawn that finds none of its kind parked (every copy
// made so far is on the road) builds one anew; those are counted apart.
// Bullet's own mallocs (bodies, shapes, broadphase entries) go by another
// road, counted here on their own. Frames in which a driving button goes down
// or up stay out, as above.
void BM_Level10FrameAllocationsSpawnsIncluded(benchmark::State& state) {
    btAlignedAllocSetCustom(&bullet_allocate, &std::free);
    auto game = level10();
    if (!game) {
        state.SkipWithError("Level10 did not start");
        return;
    }
    Taffic* spawner = game->world().find_object_of_type<Taffic>();
    CarMain* driving = game->world().find_object_of_type<CarMain>();
    if (!spawner) {
        state.SkipWithError("Level10 has no traffic");
        return;
    }
    auto buttons = [&] { return held_buttons(driving); };
    // Each car spawned, by the kind the spawner chose, until it leaves.
    std::vector<std::pair<Ref<GameObject>, int>> on_road;
    std::set<const GameObject*> made;  // every copy's root: a reused one is among them
    bool left[2] = {false, false};
    long warm_frames = 0;
    auto spawned = [&](bool spawning) {
        if (!spawning || !spawner->traffic) return false;
        GameObject* car = spawner->traffic.get();
        on_road.emplace_back(car, spawner->r);
        return !made.insert(car).second;
    };
    for (auto _ : state) {
        while (!(left[0] && left[1])) {
            if (!game->level_result().empty() || warm_frames > 60L * 600) {
                state.SkipWithError("the road did not see both cars leave");
                return;
            }
            const bool spawning = spawner->seconds < 0 && spawner->notinitialze;
            game->step();
            ++warm_frames;
            spawned(spawning);
            for (auto& [car, kind] : on_road)
                if (!car) left[kind] = true;
            std::erase_if(on_road, [](const auto& c) { return !c.first; });
        }
        long frames = 0, allocations = 0, spawn_frames = 0, spawn_allocations = 0;
        long reused = 0, reused_allocations = 0, bullet_reused_allocations = 0;
        for (long i = 0; i < 60L * 60 && game->level_result().empty(); ++i) {
            const bool spawning = spawner->seconds < 0 && spawner->notinitialze;
            const auto held = buttons();
            const long before = g_allocations.load(), bullet_before = g_bullet_allocations.load();
            game->step();
            const long made_now = g_allocations.load() - before;
            const long bullet_now = g_bullet_allocations.load() - bullet_before;
            const bool again = spawned(spawning);
            if (held != buttons()) continue;
            ++frames;
            allocations += made_now;
            if (!spawning) continue;
            ++spawn_frames;
            spawn_allocations += made_now;
            if (again) {
                ++reused;
                reused_allocations += made_now;
                bullet_reused_allocations += bullet_now;
            }
        }
        auto per = [](long n, long d) { return d ? static_cast<double>(n) / static_cast<double>(d) : 0.0; };
        state.counters["warm_up_frames"] = static_cast<double>(warm_frames);
        state.counters["allocations_per_frame"] = per(allocations, frames);
        state.counters["spawn_frames"] = static_cast<double>(spawn_frames);
        state.counters["allocations_per_spawn_frame"] = per(spawn_allocations, spawn_frames);
        state.counters["reused_spawn_frames"] = static_cast<double>(reused);
        state.counters["allocations_per_reused_spawn_frame"] = per(reused_allocations, reused);
        state.counters["new_copy_spawn_frames"] = static_cast<double>(spawn_frames - reused);
        state.counters["bullet_allocations_per_reused_spawn_frame"] = per(bullet_reused_allocations, reused);
    }
}
BENCHMARK(BM_Level10FrameAllocationsSpawnsIncluded)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
