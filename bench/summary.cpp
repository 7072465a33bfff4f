// The engine's standing against its performance targets, printed as one table
// at the end of `./dev bench`: whole-process and loop figures of the headless
// Level01 autoplay (measured here, each the median of several runs), the
// benchmarks' own results (their JSON files, in the folder given: static
// zones, steady allocations, Level10's traffic, every level's speed), and the windowed figures (a
// private X server when DISPLAY is unset).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/private_display.h"

// Plays the game as child processes and turns what they print into rows of a table. run() starts
// one child, collects its standard output and picks the numbers out of it; main() takes medians of
// those numbers, adds values that bench_value() finds in the result files, and compares each row
// with its target. A figure that could not be had stays an empty optional up to the printing,
// where it shows as "not run" instead of failing the program. Children get this process's
// environment, so a variable set here before run() reaches them too.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
    int status = -1;
    double wall_ms = 0;
    long long spawned_ns = 0;  // the steady clock when the process was started
    std::map<std::string, double> stats;  // "name: value" lines of --stats
    std::string out;
};

Run run(const std::vector<std::string>& args) {
    Run r;
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return r;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
    posix_spawn_file_actions_addclose(&actions, pipe_fd[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const auto t0 = std::chrono::steady_clock::now();
    r.spawned_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t0.time_since_epoch()).count();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fd[1]);
    char buf[4096];
    for (ssize_t n; (n = read(pipe_fd[0], buf, sizeof buf)) > 0;) r.out.append(buf, static_cast<size_t>(n));
    close(pipe_fd[0]);
    if (spawned != 0) return r;
    waitpid(pid, &r.status, 0);
    r.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    size_t at = 0;
    while (at < r.out.size()) {
        const size_t end = std::min(r.out.find('\n', at), r.out.size());
        const std::string line = r.out.substr(at, end - at);
        if (const size_t colon = line.find(": "); colon != std::string::npos) {
            char* stop = nullptr;
            const double v = std::strtod(line.c_str() + colon + 2, &stop);
            if (stop != line.c_str() + colon + 2) r.stats[line.substr(0, colon)] = v;
        }
        at = end + 1;
    }
    return r;
}

// Sorts a copy. An even count takes the upper of the two middle values, so {1, 2, 3, 4} gives 3;
// an empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A benchmark's counter (or its real time per iteration, in ns) from the JSON files in `folder`.
std::optional<double> bench_value(const fs::path& folder, const std::string& name, const std::string& counter) {
    // With the error code, a missing folder yields no entries and the answer is nullopt instead of
    // an exception.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // Parsing without exceptions: a broken or half-written file comes back discarded and is
        // passed over.
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (doc.is_discarded() || !doc.contains("benchmarks")) continue;
        for (const auto& b : doc["benchmarks"]) {
            if (b.value("name", "") != name) continue;
            if (counter.empty()) {
                const std::string unit = b.value("time_unit", "ns");
                // Times are brought to nanoseconds, so 2.5 us becomes 2500 and benchmarks reported
                // in different units can be divided by each other.
                const double scale = unit == "ms" ? 1e6 : unit == "us" ? 1e3 : 1;
                return b.value("real_time", 0.0) * scale;
            }
            if (b.contains(counter)) return b[counter].get<double>();
        }
    }
    return std::nullopt;
}

struct Row {
    std::string figure;
    std::optional<double> value;
    std::string unit;
    double target;
    bool at_most;  // false: at least
    std::string skipped = {};  // why it was not measured, shown in place of a figure
};

}  // namespace

int main(int argc, char** argv) {
    const fs::path results = argc > 1 ? fs::path(argv[1]) : fs::path(".");
    const std::string game = SNOWPLOW_BENCH_BIN;
    const std::string data = (fs::temp_directory_path() / ("snowplow-summary-" + std::to_string(getpid()))).string();
    std::vector<Row> rows;

    // Headless Level01 won by the autopilot, whole processes.
    std::vector<double> wall, ratio;
    bool won = true;
    for (int i = 0; i < 15; ++i) {
        const Run r = run({game, "--headless", "--autoplay", "--scene", "Level01", "--data-dir", data, "--stats"});
        won = won && r.status == 0;
        wall.push_back(r.wall_ms);
        if (r.stats.count("physics_seconds") && r.stats.at("physics_seconds") > 0)
            ratio.push_back(r.stats.at("loop_seconds") / r.stats.at("physics_seconds"));
    }
    rows.push_back({"Level01 autoplay, whole process (median)", median(wall), "ms", 10, true});
    rows.push_back({"frame loop / its physics steps", ratio.empty() ? std::nullopt : std::optional(median(ratio)),
                    "x", 1.4, true});

    const auto none = bench_value(results, "BM_EngineCarAmongStaticZones/0", "");
    const auto many = bench_value(results, "BM_EngineCarAmongStaticZones/1000", "");
    rows.push_back({"1,000 static zones / none, moving car", none && many ? std::optional(*many / *none) : std::nullopt,
                    "x", 1.2, true});
    // Level01 with static boxes and zones added during play, against a paired run without.
    const std::pair<const char*, std::string> added[] = {{"1000", "1,000"}, {"10000", "10,000"}};
    for (const auto& [arg, count] : added) {
        const std::string name = std::string("BM_Level01StaticsAddedInPlay/") + arg + "/iterations:5/manual_time";
        rows.push_back({count + " statics added in play: loop / none", bench_value(results, name, "loop_vs_none"), "x",
                        1.2, true});
        rows.push_back({count + " statics added in play: slowest frame", bench_value(results, name, "slowest_frame_ms"),
                        "ms", 1, true});
    }
    rows.push_back({"heap allocations per steady Level01 frame",
                    bench_value(results, "BM_Level01SteadyFrameAllocations/iterations:1", "allocations_per_frame"),
                    "", 0, true});

    // Level10 with its traffic.
    rows.push_back({"Level10 autopilot win, frame s / wall s",
                    bench_value(results, "BM_Level10WonByTheAutopilot/iterations:3/manual_time",
                                "frame_seconds_per_wall_second"),
                    "", 1500, false});
    const auto cars = bench_value(results, "BM_Level10TrafficCarsRaysAndMoves/iterations:2400/manual_time", "");
    rows.push_back({"20 traffic cars' rays+moves, Level10 road", cars ? std::optional(*cars / 1000) : cars, "us",
                    20, true});
    rows.push_back({"heap allocations per steady Level10 frame",
                    bench_value(results, "BM_Level10SteadyFrameAllocations/iterations:1200",
                                "allocations_per_steady_frame"),
                    "", 0, true});
    // Spawns counted once each kind of car has had a copy leave the road; a
    // spawn that finds none of its kind parked builds one (counted apart).
    const std::string spawns = "BM_Level10FrameAllocationsSpawnsIncluded/iterations:1";
    rows.push_back({"heap allocations per Level10 frame, spawns in",
                    bench_value(results, spawns, "allocations_per_frame"), "", 0, true});
    rows.push_back({"heap allocations per spawn frame, warmed up",
                    bench_value(results, spawns, "allocations_per_spawn_frame"), "", 0, true});
    rows.push_back({"  of those, spawns reusing a parked car",
                    bench_value(results, spawns, "allocations_per_reused_spawn_frame"), "", 0, true});
    rows.push_back({"scene load, time per object",
                    bench_value(results, "BM_SceneLoad", "us_per_object"), "us", 1, true});
    const auto load_bytes = bench_value(results, "BM_SceneLoad", "bytes_per_object");
    rows.push_back({"scene load, heap bytes per object",
                    load_bytes ? std::optional(*load_bytes / 1024) : load_bytes, "KiB", 1, true});

    // Every level on its own, the load counted: the slowest, and Level15's loop
    // against its physics (its traffic's rays once outweighed the steps).
    const std::string levels = "BM_EveryLevelHeadless/iterations:1";
    rows.push_back({"worst level, game s per wall s (load in)",
                    bench_value(results, levels, "worst_level_game_s_per_wall_s"), "", 5000, false});
    // All 19 levels one after another in one process, each load counted.
    rows.push_back({"all 19 levels in one run, game s / wall s",
                    bench_value(results, "BM_CampaignHeadless/iterations:1", "frame_s_per_wall_s"), "", 6000,
                    false});
    // Level15's loop over its physics against the same for the other levels (their median).
    const auto level15 = bench_value(results, levels, "level15_loop_over_physics");
    const auto others = bench_value(results, levels, "other_levels_loop_over_physics");
    rows.push_back({"Level15 loop/physics, over the others' median",
                    level15 && others && *others > 0 ? std::optional(*level15 / *others) : std::nullopt, "x", 1.1,
                    true});
    const auto worst_level = bench_value(results, levels, "worst_level");

    // Windowed: the delivered rate under the cap (a small window, so drawing
    // stays well inside a frame) and Level01's triangles at 1280x720.
    engine::PrivateDisplay display;
    std::string why;
    std::optional<double> fps, triangles, first_frame, first_ever, peak;
    const bool windowed = display.ensure(why);
    if (windowed) {
        // The game keeps its generated textures between runs: a cache folder of
        // this run's own, so the first start below draws them all, as a new
        // build's first start does, and the player's folder is left alone.
        setenv("XDG_CACHE_HOME", (fs::path(data) / "cache").c_str(), 1);
        // Process start to the first picture on screen, 1280x720, median of
        // several starts (the game reports when its first swap returned).
        std::vector<double> starts;
        for (int i = 0; i < 8; ++i) {
            const Run r = run({game, "--scene", "Level01", "--window", "1280x720", "--frames", "1", "--data-dir",
                               data, "--stats"});
            if (!r.stats.count("first_frame_clock_ns")) continue;
            const double ms = (r.stats.at("first_frame_clock_ns") - static_cast<double>(r.spawned_ns)) / 1e6;
            if (i == 0) first_ever = ms;
            else starts.push_back(ms);
        }
        if (!starts.empty()) first_frame = median(starts);
        const Run paced = run({game, "--autoplay", "--scene", "Level01", "--window", "240x136", "--frames", "900",
                               "--data-dir", data, "--stats"});
        if (paced.stats.count("frames_per_second")) fps = paced.stats.at("frames_per_second");
        const Run full = run({game, "--autoplay", "--scene", "Level01", "--window", "1280x720", "--frames", "300",
                              "--data-dir", data, "--stats"});
        if (full.stats.count("triangles")) triangles = full.stats.at("triangles");
        if (full.stats.count("peak_memory_mb")) peak = full.stats.at("peak_memory_mb");
    }
    constexpr double kCap = 144;  // the game's frame cap, frames per second
    rows.push_back({"windowed frame rate off its 144 cap", fps ? std::optional(std::abs(*fps - kCap) / kCap * 100) : fps,
                    "%", 3, true});
    rows.push_back({"Level01 triangles a frame at 1280x720", triangles, "", 15000, true});
    rows.push_back({"windowed start to first frame, 1280x720", first_frame, "ms", 100, true});
    rows.push_back({"windowed start, first run of a build", first_ever, "ms", 100, true});
    rows.push_back({"windowed peak memory, Level01 1280x720", peak, "MiB", 64, true});
    if (!windowed)
        for (Row& r : rows)
            if (r.figure.starts_with("windowed") || r.figure.find("1280x720") != std::string::npos)
                r.skipped = "skipped: no X server";
    std::error_code ec;
    fs::remove_all(data, ec);

    std::printf("\n%-44s %12s %12s  %s\n", "figure", "now", "target", "");
    std::printf("%s\n", std::string(78, '-').c_str());
    for (const Row& r : rows) {
        char now[32] = "not run", target[32];
        if (!r.skipped.empty()) std::snprintf(now, sizeof now, "%s", r.skipped.c_str());
        else if (r.value) std::snprintf(now, sizeof now, "%.2f %s", *r.value, r.unit.c_str());
        std::snprintf(target, sizeof target, "%s %.6g %s", r.at_most ? "<=" : ">=", r.target, r.unit.c_str());
        const char* verdict = !r.value ? "" : (r.at_most ? *r.value <= r.target : *r.value >= r.target) ? "met" : "MISSED";
        std::printf("%-44s %12s %12s  %s\n", r.figure.c_str(), now, target, verdict);
    }
    std::printf("Level01 autoplay result: %s\n", won ? "won every run" : "NOT WON in some run");
    if (worst_level) std::printf("slowest level: Level%02d\n", static_cast<int>(*worst_level));
    if (level15 && others)
        std::printf("loop / physics steps: Level15 %.2f, the other levels' median %.2f\n", *level15, *others);
    if (fps) std::printf("windowed frame rate: %.1f frames a second\n", *fps);
    if (!why.empty()) std::printf("windowed figures not run: %s\n", why.c_str());
    return 0;
}
