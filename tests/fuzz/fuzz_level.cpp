// A shipped level or prefab with some of its numbers (and a few strings)
// changed, played: the level loads headless and the autopilot drives it for
// ten seconds of game time. Inputs are the file's path inside the game, a
// newline, then its JSON; a shipped file as it is (the seeds) stands for
// itself. The mutator changes values only, so the level stays a level.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;
using nlohmann::json;

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

constexpr double kPlaySeconds = 10;  // of game time per input
constexpr int kFps = 50;             // one physics step a frame

// A copy of the shipped game that inputs are written into, one file at a
// time; this process's own, removed at exit.
struct Game {
    fs::path root = fs::temp_directory_path() / ("snowplow-fuzz-level-" + std::to_string(::getpid()));
    fs::path dir = root / "snow";
    fs::path data = root / "data";
    std::map<std::string, std::string> shipped;     // text of each scenes/ and prefabs/ file -> its path
    std::map<std::string, std::string> original;    // path -> shipped text
    std::map<std::string, std::string> level_of;    // prefab path -> a scene that uses it

    Game() {
        engine::Log::set_echo(false);
        const fs::path from = fs::path(SNOWPLOW_CONTENT_DIR) / "snow";
        fs::create_directories(root);
        fs::copy(from, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(data);
        std::vector<std::string> scenes;
        for (const char* folder : {"scenes", "prefabs"})
            for (const auto& entry : fs::directory_iterator(dir / folder)) {
                std::string text;
                engine::read_text_file(entry.path(), text);
                const std::string path = std::string(folder) + "/" + entry.path().filename().string();
                shipped[text] = path;
                original[path] = text;
                if (std::string(folder) == "scenes") scenes.push_back(path);
            }
        // A prefab is played in the first level that names it (levels first, menus last).
        std::sort(scenes.begin(), scenes.end(), [](const std::string& a, const std::string& b) {
            const bool la = a.find("/Level") != std::string::npos, lb = b.find("/Level") != std::string::npos;
            return la != lb ? la : a < b;
        });
        for (const auto& [path, text] : original) {
            if (path.rfind("prefabs/", 0) != 0) continue;
            const std::string name = fs::path(path).stem().string();
            level_of[path] = "scenes/Level01.json";
            for (const std::string& scene : scenes)
                if (original[scene].find("\"" + name + "\"") != std::string::npos) {
                    level_of[path] = scene;
                    break;
                }
        }
    }
    ~Game() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Game& game() {
    static Game g;
    return g;
}

// The input's path and JSON; false when it is neither a marked input nor a shipped file.
bool split(const std::string& input, std::string& path, std::string& body) {
    Game& g = game();
    if (auto it = g.shipped.find(input); it != g.shipped.end()) {
        path = it->second;
        body = input;
        return true;
    }
    const size_t nl = input.find('\n');
    if (nl == std::string::npos) return false;
    path = input.substr(0, nl);
    body = input.substr(nl + 1);
    return g.original.count(path) > 0;
}

// ---- the mutator ----

void collect(json& j, std::vector<json*>& numbers, std::vector<json*>& strings) {
    if (j.is_number()) numbers.push_back(&j);
    else if (j.is_string()) strings.push_back(&j);
    else if (j.is_array() || j.is_object())
        for (auto& item : j) collect(item, numbers, strings);
}

void mutate_number(json& n, std::mt19937& rng) {
    const double v = n.get<double>();
    static const double kHostile[] = {0, -1, 1e-30, 1e5, -1e5, 1e9, 1e12, 1e20, -1e20, 1e30, 3e38, -3e38, 1e300};
    switch (rng() % 6) {
        case 0: n = kHostile[rng() % std::size(kHostile)]; break;
        case 1: n = v * std::pow(10.0, static_cast<double>(1 + rng() % 24)); break;
        case 2: n = -v; break;
        case 3: n = v * (0.5 + (rng() % 1000) / 1000.0); break;
        case 4: n = static_cast<int64_t>(rng() % 2 ? -1 : 1) * static_cast<int64_t>(rng() % 100000); break;
        default: n = v + static_cast<double>(static_cast<int>(rng() % 21) - 10); break;
    }
}

void mutate_string(json& s, const std::vector<json*>& strings, std::mt19937& rng) {
    std::string v = s.get<std::string>();
    switch (rng() % 4) {
        case 0: s = strings[rng() % strings.size()]->get<std::string>(); break;  // another of the file's names
        case 1: s = v.substr(0, v.empty() ? 0 : rng() % v.size()); break;
        case 2: s = v + v; break;
        default: s = ""; break;
    }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
    std::string path, body;
    if (!split(std::string(reinterpret_cast<char*>(data), size), path, body))
        return LLVMFuzzerMutate(data, size, max_size);
    json doc = json::parse(body, nullptr, false);
    if (doc.is_discarded()) doc = json::parse(game().original[path], nullptr, false);
    std::vector<json*> numbers, strings;
    collect(doc, numbers, strings);
    std::mt19937 rng(seed);
    const int changes = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < changes; ++i) {
        // Mostly numbers: strings mostly name things, and a bad name just fails the load.
        if (!numbers.empty() && (strings.empty() || rng() % 8 != 0)) mutate_number(*numbers[rng() % numbers.size()], rng);
        else if (!strings.empty()) mutate_string(*strings[rng() % strings.size()], strings, rng);
    }
    const std::string out = path + "\n" + doc.dump();
    if (out.size() > max_size) return size;
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Game& g = game();
    std::string path, body;
    if (!split(std::string(reinterpret_cast<const char*>(data), size), path, body)) return 0;
    const std::string scene_path = path.rfind("prefabs/", 0) == 0 ? g.level_of[path] : path;
    { std::ofstream(g.dir / path, std::ios::binary | std::ios::trunc) << body; }
    // Every input starts from a first run's settings, so a crash replays alone.
    std::error_code ec;
    fs::remove_all(g.data, ec);
    fs::create_directories(g.data, ec);

    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.quiet = true;
    o.fps = kFps;
    o.seconds = kPlaySeconds;
    o.content_dir = g.root.string();
    o.data_dir = g.data.string();
    o.scene = fs::path(scene_path).stem().string();
    {
        app::GameApp game_app(o);
        std::string error;
        if (game_app.init(error)) {
            game_app.world().set_presenting(false);
            const bool started = game_app.start(o.scene);
            if (started) {
                game_app.attach_autopilot("", error);
                while (!game_app.finished()) game_app.step();
            }
            // SNOWPLOW_FUZZ_SAY=1 tells what each input did (replaying a crash).
            if (std::getenv("SNOWPLOW_FUZZ_SAY"))
                std::fprintf(stderr, "%s in %s: %s, %ld frames, %s\n", path.c_str(), o.scene.c_str(),
                             started ? "loaded" : "not loaded", game_app.world().time().frame_count,
                             game_app.level_result().empty() ? "undecided" : game_app.level_result().c_str());
            game_app.shutdown();
        }
    }
    { std::ofstream(g.dir / path, std::ios::binary | std::ios::trunc) << g.original[path]; }
    return 0;
}
