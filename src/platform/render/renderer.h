#pragma once
// Draws frames from plain data: meshes, materials and matrices per camera.
// Items sharing a mesh and a material are drawn as one instanced call;
// transparent items are drawn after, far to near. Needs a current GL context,
// and must be destroyed while that context still exists.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gpu.h"
#include "platform/render/mesh_data.h"
#include "platform/render/particles.h"
#include "platform/render/rect.h"
#include "platform/render/texture_cache.h"

namespace engine {

struct Material {
    Color color{1, 1, 1, 1};
    std::string texture;                // generated name or image file; empty for none
    const art::Image* image = nullptr;  // wins over `texture`; must outlive its use
    Vec2 tiling{1, 1};                  // texture repeats across the mesh's uvs
    Vec2 offset{0, 0};                  // uv shift, in texture widths
    bool transparent = false;           // alpha-blended, drawn after the opaque items
    // "_TintColor" multiplies the colour; "_EmissionColor" adds light of its own.
    std::map<std::string, Color> colors;
    bool unlit = false;
    bool vertex_colors = false;  // multiply by the mesh's per-vertex colours
    bool double_sided = false;   // draw back faces too

    // Colours by the names shaders use: "_Color" is `color`; any other name
    // lives in `colors` ("_TintColor" reads white and "_EmissionColor" black
    // while unset, as they draw).
    Color get_color(std::string_view name) const;
    void set_color(std::string_view name, Color c);
};

using MeshId = uint32_t;  // 0 means none

struct DrawItem {
    const MeshData* mesh = nullptr;  // or mesh_id from Renderer::add_mesh
    MeshId mesh_id = 0;
    const Material* material = nullptr;  // null draws plain white
    Mat4 model{1};
    uint32_t layer = 1;  // one bit, matched against CameraView::culling_mask
    int sorting_order = 0;  // transparent items: lower draws first, then far to near
};

enum class ClearMode { color, depth_only, nothing };

struct CameraView {
    Mat4 view{1};        // from view_matrix(): GL convention, looking down -z
    Mat4 projection{1};
    Rect viewport{0, 0, 1, 1};  // fractions of the window, from the bottom-left
    ClearMode clear = ClearMode::color;
    Color clear_color{0.55f, 0.65f, 0.78f, 1};
    int depth = 0;                 // lower draws first
    uint32_t culling_mask = ~0u;   // layers this camera sees
};

struct DirectionalLight {
    Vec3 direction{0.3f, -1.0f, 0.4f};  // the way the light travels, any length
    Color color{1, 0.97f, 0.92f, 1};
    float intensity = 0.8f;  // 0..8; with the default ambient a white floor in full light just reaches white
    bool shadows = false;    // accepted, not drawn yet
};

enum class FogMode { linear, exponential_squared };

struct Fog {
    bool enabled = false;
    FogMode mode = FogMode::exponential_squared;
    Color color{0.8f, 0.85f, 0.9f, 1};
    float density = 0.01f;  // 1/metres, exponential only, 0..1
    float start = 20.0f;    // metres, linear only
    float end = 300.0f;     // metres, linear only
};

struct SceneLighting {
    DirectionalLight light;
    Color ambient{0.3f, 0.33f, 0.38f, 1};
    Fog fog;
};

struct RenderStats {
    int draw_calls = 0;
    int batches = 0;     // instanced groups
    int instances = 0;   // items drawn
    int culled = 0;      // items outside the view
    int particles = 0;
    long triangles = 0;
    int cameras = 0;
};

// Drawing of its own that a camera runs after its opaque items, with the
// camera's matrices and the scene's light (terrains, with their own shader).
class RenderPass {
public:
    virtual ~RenderPass() = default;
    virtual void draw(const CameraView& camera, const SceneLighting& lighting) = 0;
    // The renderer is going while its context still exists: drop GL objects.
    virtual void release() {}
};

class Renderer {
public:
    // Builds the shaders; nullptr and `error` if they fail.
    static std::unique_ptr<Renderer> create(std::string& error);
    ~Renderer();

    // Meshes owned by the renderer, for data kept only on the GPU.
    MeshId add_mesh(const MeshData& mesh);
    void update_mesh(MeshId id, const MeshData& mesh);
    void remove_mesh(MeshId id);
    // Drops the GPU copy of a MeshData drawn by address (call before freeing it).
    void forget_mesh(const MeshData* mesh);

    // A pass stays until removed; it must be removed before it is destroyed.
    void add_pass(RenderPass* pass);
    void remove_pass(RenderPass* pass);

    // Resets the stats; `drawable` is the framebuffer size in pixels.
    void begin_frame(glm::ivec2 drawable);
    void render_camera(const CameraView& camera, std::span<const DrawItem> items, const SceneLighting& lighting,
                       std::span<const ParticleEmitter* const> particles = {});
    // Every camera in depth order.
    void render(std::span<const CameraView> cameras, std::span<const DrawItem> items, const SceneLighting& lighting,
                std::span<const ParticleEmitter* const> particles = {});

    // Since begin_frame(); the UI batch counts its own draw calls.
    const RenderStats& stats() const { return stats_; }
    TextureCache& textures() { return textures_; }
    glm::ivec2 drawable_size() const { return drawable_; }

private:
    struct Entry {
        GpuMesh* mesh;
        const Material* material;
        float depth;    // metres in front of the camera
        uint32_t item;  // index into the items
        bool mirrored;  // negative scale flips the winding
        int order;      // DrawItem::sorting_order
    };

    Renderer() = default;
    bool build(std::string& error);
    GpuMesh* resolve(const DrawItem& item);
    bool visible(const GpuMesh& mesh, const Mat4& model) const;  // against frustum_
    void collect(const CameraView& camera, std::span<const DrawItem> items);
    void upload_instances(std::span<const DrawItem> items);
    void set_scene_uniforms(const CameraView& camera, const SceneLighting& lighting);
    void bind_material(const Material& material, bool mirrored);
    void draw_entries(const std::vector<Entry>& entries, size_t first_instance);
    void draw_particles(const CameraView& camera, std::span<const ParticleEmitter* const> particles);

    Shader shader_;
    TextureCache textures_;
    std::unordered_map<const MeshData*, std::unique_ptr<GpuMesh>> by_address_;
    std::unordered_map<MeshId, std::unique_ptr<GpuMesh>> by_id_;
    MeshId next_id_ = 1;
    GLuint instance_buffer_ = 0;
    size_t instance_capacity_ = 0;  // bytes
    std::unique_ptr<GpuMesh> particle_mesh_;
    std::vector<float> particle_vertices_;
    std::vector<uint32_t> particle_indices_;
    std::vector<std::pair<uint32_t, uint32_t>> particle_ranges_;  // first quad, quad count per emitter
    Vec4 frustum_[6]{};
    const Material* bound_material_ = nullptr;
    bool bound_mirrored_ = false;
    std::vector<Entry> opaque_, transparent_;
    std::vector<Mat4> instances_;
    std::vector<const CameraView*> camera_order_;
    std::vector<RenderPass*> passes_;
    RenderStats stats_;
    glm::ivec2 drawable_{0, 0};
    Material default_material_;
};

}  // namespace engine
