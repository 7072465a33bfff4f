#include "app/game_app.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "game/state/level_progress.h"
#include "game/ui/utils.h"
#include "tools/art/app_icon.h"
#include "platform/ads/interstitial_network.h"
#include "platform/ads/video_network.h"
#include "platform/core/class_registry.h"
#include "platform/core/content.h"
#include "platform/core/data_folders.h"
#include "platform/core/field_access.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/audio/audio_system.h"
#include "platform/physics/physics_world.h"
#include "platform/render/graphics.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/texture_disk_cache.h"
#include "platform/render/window.h"
#include "app/sdl_input.h"

namespace app {

namespace fs = std::filesystem;

GameApp::GameApp(Options options) : options_(std::move(options)) {}

// Undoes what reaches outside this object. Utils holds a pointer to world_ and the log sink
// captures this, so both must be let go before the members die; graphics were installed on the
// window, so they go before it closes.
GameApp::~GameApp() {
    Utils::use_world(nullptr);
    engine::Graphics::uninstall();
    if (window_) window_->close();
    if (log_sink_) engine::Log::remove_sink(log_sink_);
}

namespace {
constexpr int kWindowIconSize = 64;  // pixels a side, 16..1024: sharp in task bars and switchers

fs::path content_root(const Options& o) {
    return o.content_dir.empty() ? engine::default_content_root() : fs::path(o.content_dir);
}

// A text of the game's build.json: its "identifier", its window "title", its "icon".
std::string build_text(engine::Content& content, std::string_view key, std::string fallback) {
    std::string why;
    const engine::JsonValue* doc = content.document(content.dir() / "build.json", why);
    const engine::JsonValue* value = doc ? doc->find(key) : nullptr;
    return value && value->is_string() ? value->string : fallback;
}

std::string identifier_of(engine::Content& content) {
    return build_text(content, "identifier", "com.snowplow." + content.game());
}

}  // namespace

bool GameApp::init(std::string& error) {
    started_ = std::chrono::steady_clock::now();
    auto content = std::make_shared<engine::Content>();
    const fs::path game_dir = content_root(options_) / options_.game;
    std::string why;
    if (!fs::is_directory(game_dir)) {
        error = "no game '" + options_.game + "' in " + content_root(options_).string();
        return false;
    }
    engine::Log::info("game '" + options_.game + "' from " + game_dir.string());
    if (!content->open(game_dir, why)) {
        error = why;
        return false;
    }
    world_.scenes().set_content(content);

    if (!options_.trace.empty() && !trace_.open(options_.trace)) {
        error = "cannot write the trace file " + options_.trace;
        return false;
    }
    world_.set_event_sink([this](std::string_view event, std::string_view details) {
        if (event == "result" && level_result_.empty()) level_result_ = details;
        trace_.record(world_.time().frame_count, world_.time().time, event, details);
    });
    // A scenario's `expect log` sees every line, debug ones too, whatever the
    // terminal shows; the trace keeps info and up, so it reads the same.
    log_sink_ = engine::Log::add_sink([this](engine::LogLevel level, std::string_view line) {
        log_lines_.push_back(std::string(engine::log_level_name(level)) + ": " + std::string(line));
        if (level >= engine::LogLevel::info) world_.emit("log", log_lines_.back());
    });

    fs::path data_dir = options_.data_dir;
    if (data_dir.empty()) {
        const engine::DataFolders folders = engine::DataFolders::from_environment();
        folders.adopt_old_settings(options_.game);
        data_dir = folders.game_data(options_.game);
    }
    world_.settings().open(data_dir / "settings.json");
    std::string controls_warning;
    world_.input().set_controls(engine::Controls::from_json(world_.settings().section("controls"), controls_warning));
    if (!controls_warning.empty()) engine::Log::warning(world_.settings().file().string() + ": " + controls_warning);
    world_.scenes().add_loaded_listener([this](int, const std::string&) { world_.settings().save(); });

    world_.random().seed(options_.seed);
    world_.device().set_identifier(identifier_of(*content));
    if (!options_.platform.empty())
        world_.device().set_platform(*engine::platform_from_name(options_.platform));
    world_.screen() = {options_.window_width, options_.window_height};
    configure_adverts(true);
    // The design-screen helpers read this world's screen (which follows the
    // window) and its back key.
    Utils::use_world(&world_);
    // Frame times of a few minutes of play, so steady frames do not grow the list.
    frame_wall_seconds_.reserve(options_.frames ? static_cast<size_t>(*options_.frames) : 16384);
    return true;
}

// Called from init() and again from run() for a windowed game. Both networks get the same mode and
// the seed that the world's random numbers use.
void GameApp::configure_adverts(bool simulated_viewer) {
    engine::AdSimulation sim;
    // A name that is no advert mode counts as on.
    sim.mode = engine::ad_mode_from_name(options_.ads).value_or(engine::AdMode::on);
    sim.seed = options_.seed;
    sim.simulated_viewer = simulated_viewer;
    world_.system<engine::VideoNetwork>().configure(sim);
    world_.system<engine::InterstitialNetwork>().configure(sim);
}

// Loads a scene at once; an empty name means the first scene of the build. Needs the content that
// init() sets. A scene file that exists but is not listed in the build is refused here.
bool GameApp::start(const std::string& scene) {
    // The GUI pass runs even in scenes without a canvas.
    world_.system<engine::UiSystem>();
    engine::Content* content = world_.scenes().content();
    const std::string name = scene.empty() ? content->build_scenes().front() : scene;
    if (content->build_index(name) < 0) {
        engine::Log::error("no scene '" + name + "' in the build of '" + content->game() + "'");
        return false;
    }
    return world_.scenes().load_now(name);
}

void GameApp::step() {
    const auto t0 = std::chrono::steady_clock::now();
    if (window_) {
        if (unswapped_) window_->swap();
        const glm::ivec2 size = window_->drawable_size();
        world_.screen() = {size.x, size.y};
        engine::Graphics::current()->begin_frame();
        unswapped_ = true;
    }
    feeding_.swap(input_queue_);
    input_queue_.clear();
    world_.frame(frame_seconds(), [this](engine::Input& input) {
        for (const auto& feed : feeding_) feed(input);
    });
    feeding_.clear();
    const auto t1 = std::chrono::steady_clock::now();
    frame_wall_seconds_.push_back(std::chrono::duration<float>(t1 - t0).count());
}

bool GameApp::open_scenario_window() {
    if (!open_window()) return false;
    // A scenario sees the same adverts as headless, so its checks still hold.
    engine::AudioSystem::set_use_device(false);
    return true;
}

bool GameApp::save_picture(const std::string& path, std::string& error) {
    if (!window_ || !unswapped_) {
        error = "no frame drawn yet (pictures need --screenshot with a display)";
        return false;
    }
    return engine::save_screenshot(path, window_->drawable_size(), error);
}

// Limits count frames, not wall time: 2.5 seconds at 60 frames per second is 150 frames, and the
// default limit of an autoplay run is 600 * 60 = 36,000. With both frames and seconds given,
// whichever comes first ends the run.
bool GameApp::frame_limit_reached() const {
    const long frame = world_.time().frame_count;
    // The autopilot gives up after ten minutes of play unless told otherwise.
    if (options_.autoplay && !options_.frames && !options_.seconds) return frame >= 600L * options_.fps;
    if (options_.frames && frame >= *options_.frames) return true;
    if (options_.seconds && frame >= std::lround(*options_.seconds * options_.fps)) return true;
    return false;
}

// Empty while there is nothing to judge: no autoplay, or no result yet. Otherwise 0 for a result
// that starts with "complete" and 1 for any other.
std::optional<int> GameApp::autoplay_exit_code() const {
    if (!options_.autoplay || level_result_.empty()) return std::nullopt;
    return level_result_.rfind("complete", 0) == 0 ? 0 : 1;
}

// Both loops ask this before a frame, not after it, so a limit of 0 frames ends the run without
// playing one.
bool GameApp::finished() {
    // A screenshot run goes on to its moment, past the level's result.
    const bool decided = autoplay_exit_code().has_value() && options_.screenshot.empty();
    return world_.device().quit_requested() || frame_limit_reached() || decided;
}

bool GameApp::attach_autopilot(const std::string& route, std::string& error, bool novice) {
    auto pilot = engine::ClassRegistry::instance().create(novice ? "NoviceDriver" : "Autopilot");
    if (!pilot) {
        error = "this build has no autopilot";
        return false;
    }
    if (!route.empty() && !world_.find_any(route)) {
        error = "no route object '" + route + "'";
        return false;
    }
    engine::GameObject& holder = world_.create_object(novice ? "Novice Driver" : "Autopilot");
    engine::Component& c = holder.add_component(std::move(pilot));
    if (!route.empty() && !novice && !engine::write_field_text(c, "route", route, error)) return false;
    return true;
}

// Works once; later calls do nothing. The world quits first, so settings changed while quitting
// are part of the save.
void GameApp::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    world_.quit();
    world_.settings().save();
}

// The common end of both loops. A failure code passed in is kept; an autoplay run that came in
// with 0 gets 0 for a completed level and 1 for a lost or undecided one. Shutdown runs before the
// stats, so its time is part of wall_seconds.
int GameApp::finish(int rc) {
    shutdown();
    if (options_.autoplay && rc == 0) {
        const auto code = autoplay_exit_code();
        std::printf("autoplay: %s after %.1f s of play\n",
                    level_result_.empty() ? "undecided, time ran out" : level_result_.c_str(),
                    world_.time().unscaled_time);
        rc = code.value_or(1);
    }
    if (options_.stats) print_stats();
    return rc;
}

bool GameApp::start_run() {
    if (!start(options_.autoplay && options_.scene.empty() ? "Level01" : options_.scene)) return false;
    if (options_.autoplay) {
        std::string error;
        if (!attach_autopilot("", error, options_.novice)) {
            std::fprintf(stderr, "snowplow: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

int GameApp::run_headless() {
    if (!options_.screenshot.empty()) {
        std::fprintf(stderr, "snowplow: --screenshot needs a display (try xvfb-run)\n");
        return 2;
    }
    // Nobody sees a headless run's picture.
    world_.set_presenting(false);
    if (!start_run()) return 2;
    while (!finished()) step();
    return finish(0);
}

bool GameApp::open_window() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string error;
    if ((display && *display) || (wayland && *wayland)) {
        engine::WindowOptions wo;
        // Each game its own window title, class and icon, so a launcher tells them apart.
        engine::Content& content = *world_.scenes().content();
        wo.title = build_text(content, "title", "Snow Plow");
        wo.app_id = identifier_of(content);
        // Pictures drawn on the way to the first frame are read back from the last run.
        const engine::TextureDiskCache kept = engine::TextureDiskCache::for_this_build();
        const std::string icon_name = build_text(content, "icon", "snowplow");
        const std::optional<art::Image> icon =
            kept.get("app_icon_" + icon_name + "@" + std::to_string(kWindowIconSize), [&] {
                return std::optional(art::app_icon(icon_name, kWindowIconSize).value_or(art::app_icon(kWindowIconSize)));
            });
        wo.icon_rgba = icon->rgba;
        wo.icon_size = icon->width;
        wo.width = options_.window_width;
        wo.height = options_.window_height;
        wo.fullscreen = options_.fullscreen;
        // A screenshot run draws at a fixed frame time, as fast as it can; so
        // does an uncapped one, whose rate is the measure.
        wo.vsync = options_.screenshot.empty() && options_.fps_cap > 0;
        if (options_.gles) wo.api = engine::GlApi::es;
        // The screen saver stays on unless the game asks to keep the screen awake.
        SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
        window_ = engine::Window::create(wo, error);
        if (window_ && !engine::Graphics::install(*window_, error)) window_.reset();
        if (window_) engine::Graphics::current()->renderer().textures().set_disk_cache(kept);
    } else {
        error = "no display found";
    }
    if (!window_) {
        std::fprintf(stderr, "snowplow: %s: running headless\n", error.c_str());
        return false;
    }
    world_.device().set_url_opener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    world_.device().set_sleep_control([](bool never_sleep) {
        if (never_sleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
    });
    return true;
}

namespace {

// An idle picture (nothing physical moves and nobody touched anything for a
// while) is drawn again only this often; the software renderer would otherwise
// spend several cores redrawing a still menu. Input ends the wait at once.
constexpr float kIdleFrameRate = 5;  // frames per second
constexpr float kIdleAfter = 1.0f;    // seconds without input, 0.1..10
// Longest frame step: a stall must not fling the vehicles, but an idle frame
// (nothing physical to fling) takes its whole wait, so game time keeps pace.
constexpr float kMaxStep = 0.1f;       // seconds
// An idle frame comes about 0.2 s after the last one. Capped at kMaxStep, game time would run at
// half speed then; 0.25 leaves 0.05 s to spare for a late wake-up.
constexpr float kMaxIdleStep = 0.25f;  // seconds, above 1 / kIdleFrameRate

// Looks at the present state because a mouse button or finger held still sends no events, and must
// still keep the picture from going idle. The key array belongs to SDL and is not freed.
bool anything_held(const engine::Input& input) {
    if (SDL_GetMouseState(nullptr, nullptr) != 0 || input.touch_count() > 0) return true;
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int i = 0; i < count; ++i)
        if (keys[i]) return true;
    return false;
}

}  // namespace

// Tells whether the picture may be redrawn slowly. A stopped clock is enough even with physics
// objects present; with the clock running there must be no physics system or no object in it.
bool GameApp::picture_is_calm() const {
    // Paused and finished levels stop the clock; menus have no physics at all.
    if (world_.time().time_scale < 1e-3f) return true;
    const auto* physics = world_.find_system<engine::PhysicsWorld>();
    return !physics || physics->object_count() == 0;
}

int GameApp::run_windowed() {
    if (!start_run()) return 2;
    SdlInput sdl_input;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    auto last_input = last;
    bool held = false, idle = false;
    const bool capture = !options_.screenshot.empty();
    const long capture_frame = std::lround(options_.screenshot_at * options_.fps);
    // A player never needs more than the cap; without vsync (some drivers,
    // Xvfb) the loop would otherwise spin as fast as the machine allows.
    const bool capped = options_.fps_cap > 0;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / std::max(options_.fps_cap, 1)));
    auto beat = last;
    Clock::duration oversleep{};
    while (!finished()) {
        const auto now = Clock::now();
        // A fixed step for captures (same picture every time); real time otherwise, capped.
        const float dt = capture ? frame_seconds()
                                 : std::min(idle ? kMaxIdleStep : kMaxStep,
                                            std::chrono::duration<float>(now - last).count());
        last = now;
        const glm::ivec2 size = window_->drawable_size();
        world_.screen() = {size.x, size.y};
        engine::Graphics::current()->begin_frame();
        world_.frame(dt, [&](engine::Input& input) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                last_input = now;
                if (e.type == SDL_QUIT || e.type == SDL_APP_TERMINATING) world_.device().quit();
                if (const std::optional<bool> paused = application_pause_change(e)) world_.set_application_paused(*paused);
                else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat)
                    window_->set_fullscreen(!window_->is_fullscreen());
                sdl_input.handle(e, input, size.x, size.y);
            }
            held = anything_held(input);
        });
        if (capture && world_.time().frame_count > capture_frame) {
            std::string error;
            if (!engine::save_screenshot(options_.screenshot, size, error)) {
                std::fprintf(stderr, "snowplow: %s\n", error.c_str());
                return finish(1);
            }
            std::printf("screenshot: %s at %.2f s\n", options_.screenshot.c_str(), world_.time().unscaled_time);
            return finish(0);
        }
        window_->swap();
        // A window's frame time runs to the picture on screen, the swap included.
        frame_wall_seconds_.push_back(std::chrono::duration<float>(Clock::now() - now).count());
        if (capture) continue;
        // The rate counts from the end of the first frame (shaders and uploads are not paced).
        if (paced_frames_++ == 0) paced_since_ = first_presented_ = Clock::now();
        idle = !held && std::chrono::duration<float>(now - last_input).count() >= kIdleAfter && picture_is_calm();
        const auto after = Clock::now();
        if (idle) {
            const float left = 1.0f / kIdleFrameRate - std::chrono::duration<float>(after - now).count();
            if (left > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000.0f));  // an event wakes it early
            beat = Clock::now();
            continue;
        }
        if (!capped) continue;
        // Frames start on a steady beat: a late wake-up is made up by the next
        // frame instead of carried on. Sleeps end a little late, by about the
        // same each time, so they aim that much early.
        beat += period;
        if (beat + period < after) beat = after;  // a stall: start the beat again
        std::this_thread::sleep_until(beat - oversleep);
        oversleep = std::clamp(oversleep + (Clock::now() - beat) / 8, Clock::duration::zero(), period / 2);
    }
    return finish(0);
}

// The audio choice is made before the run starts its first scene, so a headless run, or one that
// fell back to headless, loads it without a sound device.
int GameApp::run() {
    const bool windowed = !options_.headless && open_window();
    engine::AudioSystem::set_use_device(windowed);
    if (windowed) {
        configure_adverts(false);  // a real player closes the adverts
        return run_windowed();
    }
    return run_headless();
}

void GameApp::print_stats() const {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    const engine::Time& t = world_.time();
    std::vector<float> sorted = frame_wall_seconds_;
    std::sort(sorted.begin(), sorted.end());
    auto pct = [&](double p) {
        if (sorted.empty()) return 0.0;
        const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p * (sorted.size() - 1) + 0.5));
        return static_cast<double>(sorted[i]) * 1000.0;
    };
    double frame_wall = 0;
    for (float f : frame_wall_seconds_) frame_wall += f;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("frames: %ld\n", t.frame_count);
    std::printf("frame_seconds: %.3f\n", t.unscaled_time);
    std::printf("game_seconds: %.6f\n", t.time);
    std::printf("wall_seconds: %.6f\n", wall);
    std::printf("speed: %.1f\n", wall > 0 ? t.unscaled_time / wall : 0.0);
    std::printf("loop_seconds: %.6f\n", frame_wall);
    if (const auto* physics = world_.find_system<engine::PhysicsWorld>()) {
        // The loop against its physics steps alone: how far the rest of the frame sits above that floor.
        std::printf("physics_steps: %ld\n", physics->step_count());
        std::printf("physics_seconds: %.6f\n", physics->step_seconds());
    }
    std::printf("frame_ms_p50: %.4f\n", pct(0.50));
    std::printf("frame_ms_p90: %.4f\n", pct(0.90));
    std::printf("frame_ms_p99: %.4f\n", pct(0.99));
    std::printf("frame_ms_max: %.4f\n", sorted.empty() ? 0.0 : sorted.back() * 1000.0);
    std::printf("peak_memory_mb: %.1f\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    if (window_ && paced_frames_ > 1) {
        const double paced = std::chrono::duration<double>(std::chrono::steady_clock::now() - paced_since_).count();
        if (options_.fps_cap > 0)
            std::printf("frames_per_second: %.1f (cap %d)\n", static_cast<double>(paced_frames_ - 1) / paced,
                        options_.fps_cap);
        else
            std::printf("frames_per_second: %.1f (uncapped)\n", static_cast<double>(paced_frames_ - 1) / paced);
    }
    if (window_ && paced_frames_ > 0) {
        // From the game's start, and on the system's steady clock, so a launcher
        // can count from the moment it started the process.
        std::printf("first_frame_ms: %.3f\n",
                    std::chrono::duration<double, std::milli>(first_presented_ - started_).count());
        std::printf("first_frame_clock_ns: %lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(first_presented_.time_since_epoch()).count()));
    }
    if (const engine::RenderSystem* rs = world_.find_system<engine::RenderSystem>(); rs && window_) {
        std::printf("draw_calls: %d\n", rs->stats().renderer.draw_calls);
        std::printf("triangles: %ld\n", rs->stats().renderer.triangles);
    }
}

int check_all_content(const Options& options) {
    const fs::path root = content_root(options);
    std::error_code ec;
    std::vector<fs::path> games;
    for (const auto& entry : fs::directory_iterator(root, ec))
        if (entry.is_directory() && fs::exists(entry.path() / "build.json")) games.push_back(entry.path());
    if (ec || games.empty()) {
        std::fprintf(stderr, "snowplow: no games found in %s\n", root.string().c_str());
        return 2;
    }
    std::sort(games.begin(), games.end());
    engine::Log::set_echo(false);
    int errors = 0, warnings = 0, scenes = 0;
    for (const fs::path& dir : games) {
        auto content = std::make_shared<engine::Content>();
        std::string why;
        if (!content->open(dir, why)) {
            std::printf("%s\n", why.c_str());
            ++errors;
            continue;
        }
        if (const std::string bad = level_progress::check_levels(*content); !bad.empty()) {
            std::printf("%s\n", bad.c_str());
            ++errors;
        }
        engine::World world;
        world.scenes().set_content(content);
        std::vector<std::string> names = content->build_scenes();
        // Scene files outside the build are checked too.
        for (const auto& entry : fs::directory_iterator(dir / "scenes", ec))
            if (entry.path().extension() == ".json") {
                const std::string n = entry.path().stem().string();
                if (std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
            }
        for (const std::string& name : names) {
            ++scenes;
            for (const engine::SceneError& e : world.scenes().check(name)) {
                std::printf("%s\n", e.text().c_str());
                ++(e.warning ? warnings : errors);
            }
        }
    }
    std::printf("checked %d scene(s) in %zu game(s): %d error(s), %d warning(s)\n", scenes, games.size(), errors,
                warnings);
    return errors ? 1 : 0;
}

}  // namespace app
