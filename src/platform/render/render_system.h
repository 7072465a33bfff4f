#pragma once
// Draws the scene's cameras, mesh and sprite renderers, light, fog and
// particles each frame through the window's Renderer (Graphics::current()).
// Components join it in on_enable() and leave in on_disable(). Headless it
// draws nothing, but the components still work (camera maths, particles).
// It also holds what renderers share: interned materials (equal materials
// become one, so they batch), primitive meshes, the material library.
#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/core/system.h"
#include "platform/render/material_library.h"
#include "platform/render/renderer.h"
#include "tools/art/image.h"

namespace engine {

class Camera;
class Content;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderSettings;
class SpriteRenderer;

struct RenderSystemStats {
    int items = 0;     // mesh and sprite renderers handed to the renderer
    int cameras = 0;   // cameras drawn
    int emitters = 0;  // particle systems handed to the renderer
    RenderStats renderer;  // draw calls, batches, culled, ... of the last frame
    int draw_calls() const { return renderer.draw_calls; }
};

class RenderSystem : public System {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    // Before the canvas and GUI pass (200).
    int order() const override { return 100; }
    // Simulates the particle systems with game time, so a pause freezes them.
    void frame_update(float dt) override;
    void render() override;

    // Fills the frame's reused lists (items, views, emitters, lighting) for a
    // screen of `screen` pixels; render() calls it, tests and benchmarks may too.
    void collect(Vec2 screen);
    std::span<const DrawItem> items() const { return items_; }
    std::span<const CameraView> views() const { return views_; }
    std::span<const ParticleEmitter* const> emitters() const { return emitters_; }
    const SceneLighting& lighting() const { return lighting_; }
    const RenderSystemStats& stats() const { return stats_; }

    // Live components: enabled, on active objects, in the order they were enabled.
    // Leaving is noted and settled in one pass at the next join or read, so a
    // scene of n renderers tears down in n log n, not n squared.
    template <class T>
    void join(T& c) {
        settle<T>();
        std::get<std::vector<T*>>(live_).push_back(&c);
    }
    template <class T>
    void leave(T& c) {
        std::get<std::vector<T*>>(leaving_).push_back(&c);
    }
    template <class T>
    const std::vector<T*>& live() const {
        settle<T>();
        return std::get<std::vector<T*>>(live_);
    }

    // ---- shared resources ----
    // One instance per distinct material value while anyone holds it.
    std::shared_ptr<const Material> intern(const Material& m);
    // "box", "cylinder", "sphere", "plane" or "wedge" of `size` metres
    // (cylinder: x diameter, y height; sphere: x diameter; plane: x by z);
    // `segments` 0 picks the shape's default. Null for an unknown kind.
    std::shared_ptr<const MeshData> primitive(std::string_view kind, Vec3 size, int segments);
    // A 1 x 1 quad in the x-y plane, facing -z, uv (0, 0) at its top-left seen from -z.
    const MeshData& sprite_quad() const { return sprite_quad_; }
    // The magenta stand-in for textures that do not exist.
    const art::Image* missing_texture() const { return &missing_; }
    // From content/<game>/materials.json of the scene manager's content; null when unknown.
    const Material* library_material(std::string_view name);
    // A texture's size in pixels; 0 x 0 when the name gives nothing.
    Vec2 texture_size(std::string_view name);

private:
    struct Primitive {
        std::string kind;
        Vec3 size;
        int segments;
        std::weak_ptr<const MeshData> mesh;
    };
    void collect_lighting();
    struct LodView {
        Vec3 eye{0};
        float pixels_per_metre = 0;  // at 1 m; 0: no perspective camera, full detail
    };
    LodView lod_view(Vec2 screen) const;

    template <class T>
    void settle() const {
        auto& gone = std::get<std::vector<T*>>(leaving_);
        if (gone.empty()) return;
        auto& list = std::get<std::vector<T*>>(live_);
        std::sort(gone.begin(), gone.end());
        std::erase_if(list, [&](T* c) { return std::binary_search(gone.begin(), gone.end(), c); });
        gone.clear();
    }
    using LiveLists = std::tuple<std::vector<Camera*>, std::vector<MeshRenderer*>, std::vector<SpriteRenderer*>,
                                 std::vector<Light*>, std::vector<RenderSettings*>, std::vector<ParticleSystem*>>;
    mutable LiveLists live_;
    mutable LiveLists leaving_;  // left since the lists were last settled
    std::vector<DrawItem> items_;
    std::vector<CameraView> views_;
    std::vector<const ParticleEmitter*> emitters_;
    SceneLighting lighting_;
    RenderSystemStats stats_;

    std::vector<std::weak_ptr<const Material>> materials_;
    std::vector<Primitive> primitives_;
    MeshData sprite_quad_;
    art::Image missing_;
    MaterialLibrary library_;
    const Content* library_for_ = nullptr;
    bool library_loaded_ = false;
    std::map<std::string, Vec2, std::less<>> texture_sizes_;
};

}  // namespace engine
