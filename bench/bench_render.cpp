// Render figures under a real GL window (a private Xvfb when DISPLAY is
// unset): the main-thread CPU time of one frame's render submission for a
// level-sized scene, as a ratio to the same frame without rendering, and the
// draw calls of 500 mesh renderers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/private_display.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"

using namespace engine;

namespace {

constexpr int kWidth = 1280, kHeight = 720;  // pixels
constexpr float kFrame = 1.0f / 60;          // seconds

double thread_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

PrivateDisplay g_display;  // an Xvfb of our own when DISPLAY is unset
std::unique_ptr<Window> g_window;

bool open_gl(std::string& why) {
    if (!g_display.ensure(why)) return false;
    WindowOptions o;
    o.title = "bench_render";
    o.width = kWidth;
    o.height = kHeight;
    o.vsync = false;
    o.resizable = false;
    g_window = Window::create(o, why);
    return g_window && Graphics::install(*g_window, why);
}

// ---- the scene ------------------------------------------------------------------

// Drives in a circle, as the vehicles and traffic of a level do.
class Driver : public Behaviour {
    ENGINE_COMPONENT(Driver)
public:
    float phase = 0;
    void update() override {
        phase += world().time().delta_time;
        transform().set_position({std::cos(phase) * 20, 0.5f, 40 + std::sin(phase) * 20});
        transform().set_euler_angles({0, glm::degrees(-phase), 0});
    }
};
ENGINE_REGISTER(Driver);

// 300 objects of a few meshes and materials, 20 of them driving; with
// `rendered`, mesh renderers, three cameras (one on), a light, fog and a spray.
void build_level(World& w, int objects, bool rendered) {
    w.screen() = {kWidth, kHeight};
    const char* kinds[] = {"box", "cylinder", "sphere", "wedge"};
    const char* textures[] = {"snow", "brick", "asphalt", "wood", "metal"};
    for (int i = 0; i < objects; ++i) {
        GameObject& o = w.create_object("Object " + std::to_string(i));
        o.transform().set_position({(i % 20 - 10) * 4.0f, 0.5f, 10.0f + (i / 20) * 4.0f});
        if (i % 15 == 0) o.add_component<Driver>().phase = static_cast<float>(i);
        if (!rendered) continue;
        auto& r = o.add_component<MeshRenderer>();
        r.set_primitive(kinds[i % 4], {1, 1.5f, 2}, 12);
        Material m;
        m.texture = textures[i % 5];
        r.set_material(m);
    }
    if (!rendered) return;
    GameObject& ground = w.create_object("Ground");
    auto& g = ground.add_component<MeshRenderer>();
    g.set_primitive("plane", {400, 0, 400});
    Material snow;
    snow.texture = "snow";
    snow.tiling = {40, 40};
    g.set_material(snow);
    for (int i = 0; i < 3; ++i) {
        GameObject& c = w.create_object("Camera " + std::to_string(i));
        c.set_tag("MainCamera");
        c.transform().set_position({0, 6.0f + i, -12});
        c.transform().set_euler_angles({15, 0, 0});
        c.add_component<Camera>().set_enabled(i == 0);
    }
    w.create_object("Sun").add_component<Light>().transform().set_euler_angles({60, 20, 0});
    RenderSettings& s = RenderSettings::current(w);
    s.fog = true;
    s.fog_density = 0.01f;
    auto& spray = w.create_object("Spray").add_component<ParticleSystem>();
    spray.rate = 300;
    spray.max_particles = 600;
    spray.transform().set_position({0, 1, 8});
}

// Thread CPU seconds of `body`, with the GPU drained between runs so its
// work does not pile up into the next measurement.
template <class F>
void cpu_timed(benchmark::State& state, F&& body) {
    for (auto _ : state) {
        const double t0 = thread_seconds();
        body();
        state.SetIterationTime(thread_seconds() - t0);
        glFinish();
    }
}

void BM_FrameWithoutRendering(benchmark::State& state) {
    World w;
    build_level(w, 300, false);
    for (int i = 0; i < 30; ++i) w.frame(kFrame);
    cpu_timed(state, [&] { w.frame(kFrame); });
}
BENCHMARK(BM_FrameWithoutRendering)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RenderSubmission(benchmark::State& state) {
    World w;
    build_level(w, 300, true);
    for (int i = 0; i < 60; ++i) w.frame(kFrame);
    RenderSystem& system = w.system<RenderSystem>();
    // The frame's other work runs untimed, so transforms keep changing.
    for (auto _ : state) {
        w.run_updates();
        w.run_systems_frame_update();
        const double t0 = thread_seconds();
        system.render();
        state.SetIterationTime(thread_seconds() - t0);
        glFinish();
    }
    state.counters["draw_calls"] = system.stats().draw_calls();
    state.counters["items"] = system.stats().items;
    state.counters["particles"] = system.stats().renderer.particles;
}
BENCHMARK(BM_RenderSubmission)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Our own share of the submission: gathering items, views, lights and
// particles, without the GL calls (and the driver's vertex work) behind them.
void BM_CollectOnly(benchmark::State& state) {
    World w;
    build_level(w, 300, true);
    for (int i = 0; i < 60; ++i) w.frame(kFrame);
    RenderSystem& system = w.system<RenderSystem>();
    for (auto _ : state) {
        w.run_updates();
        const double t0 = thread_seconds();
        system.collect(Vec2(kWidth, kHeight));
        state.SetIterationTime(thread_seconds() - t0);
    }
    state.counters["items"] = static_cast<double>(system.items().size());
}
BENCHMARK(BM_CollectOnly)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_FrameWithRendering(benchmark::State& state) {
    World w;
    build_level(w, 300, true);
    for (int i = 0; i < 60; ++i) w.frame(kFrame);
    cpu_timed(state, [&] { w.frame(kFrame); });
}
BENCHMARK(BM_FrameWithRendering)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DrawCalls500(benchmark::State& state) {
    World w;
    build_level(w, 500, true);
    for (int i = 0; i < 10; ++i) w.frame(kFrame);
    cpu_timed(state, [&] { w.frame(kFrame); });
    const RenderSystemStats& s = w.system<RenderSystem>().stats();
    state.counters["draw_calls"] = s.draw_calls();
    state.counters["items"] = s.items;
    state.counters["culled"] = s.renderer.culled;
}
BENCHMARK(BM_DrawCalls500)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Log::set_echo(false);
    std::string why;
    if (!open_gl(why)) {
        std::printf("bench_render: skipped, no GL window: %s\n", why.c_str());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Graphics::uninstall();
    g_window.reset();
    return 0;
}
