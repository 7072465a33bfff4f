// Every level headless, each won by the autopilot in a game of its own: game
// seconds per wall second with the load counted (the game's set-up and the
// scene's first frame), each level's median over a few plays, and the worst
// of them; and Level15's frame loop against its physics steps (its traffic's
// rays once made its loop five times its physics), beside the other levels' median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace {

constexpr int kLevels = 19;
constexpr int kPlays = 3;               // plays of each level, for its median
constexpr int kFrameLimit = 600 * 60;  // ten minutes of play a level at most
constexpr int kRatioLevel = 15;

struct Play {
    bool won = false;
    double game_seconds = 0, wall_seconds = 0, loop_seconds = 0, physics_seconds = 0;
};

Play play(int level) {
    char scene[16];
    std::snprintf(scene, sizeof scene, "Level%02d", level);
    Play p;
    const auto t0 = std::chrono::steady_clock::now();
    app::Options o;
    o.headless = true;
    o.data_dir = "/tmp/snowplow-bench-levels";
    app::GameApp game(o);
    std::string error;
    if (!game.init(error)) return p;
    game.world().settings().set_int("unlockLevel", level);
    game.world().settings().set_int("already_level_unlocked", level);
    if (!game.start(scene) || !game.attach_autopilot("", error)) return p;
    int frames = 0;
    double loop = 0;
    while ((frames == 0 || game.level_result().empty()) && frames < kFrameLimit) {
        const auto f0 = std::chrono::steady_clock::now();
        game.step();
        if (frames > 0) loop += std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
        ++frames;  // the first frame builds the scene: load, not loop
    }
    p.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    p.game_seconds = frames * static_cast<double>(game.frame_seconds());
    p.loop_seconds = loop;
    if (const auto* physics = game.world().find_system<engine::PhysicsWorld>())
        p.physics_seconds = physics->step_seconds();
    p.won = game.level_result().rfind("complete", 0) == 0;
    return p;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_EveryLevelHeadless(benchmark::State& state) {
    engine::Log::set_echo(false);
    double worst = 0, ratio = 0, ratio_speed = 0, others = 0;
    int worst_level = 0, won = 0;
    for (auto _ : state) {
        worst = 1e30;
        won = 0;
        std::vector<double> other_ratios;
        for (int level = 1; level <= kLevels; ++level) {
            std::vector<double> speeds, ratios;
            bool all_won = true;
            for (int i = 0; i < kPlays; ++i) {
                const Play p = play(level);
                all_won = all_won && p.won;
                speeds.push_back(p.wall_seconds > 0 ? p.game_seconds / p.wall_seconds : 0);
                if (p.physics_seconds > 0) ratios.push_back(p.loop_seconds / p.physics_seconds);
            }
            won += all_won;
            const double speed = median(speeds);
            if (speed < worst) worst = speed, worst_level = level;
            if (level == kRatioLevel) ratio = median(ratios), ratio_speed = speed;
            else other_ratios.push_back(median(ratios));
        }
        others = median(other_ratios);
    }
    state.counters["worst_level_game_s_per_wall_s"] = worst;
    state.counters["worst_level"] = worst_level;
    state.counters["levels_won"] = won;
    state.counters["level15_game_s_per_wall_s"] = ratio_speed;
    state.counters["level15_loop_over_physics"] = ratio;
    state.counters["other_levels_loop_over_physics"] = others;
}
BENCHMARK(BM_EveryLevelHeadless)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
