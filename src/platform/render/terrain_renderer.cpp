/*
 * Draws a Terrain through a pass that the renderer calls for each camera. Enabling the component
 * attaches the pass, and disabling or destroying it detaches the pass and frees its GL objects.
 * Each draw that gets past the layer and component checks first brings the mesh and weight
 * pictures up to date by comparing version numbers, then sets the uniforms and issues one draw
 * call. The mesh and picture builders are static and use no GL.
 */
#include "platform/render/terrain_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/terrain.h"
#include "platform/render/gpu.h"
#include "platform/render/graphics.h"
#include "platform/render/terrain_shader.h"

namespace engine {

ENGINE_REGISTER(TerrainRenderer);

namespace {
// Each picture carries four layers in its channels, so the layer count must be a multiple of four.
// With 8 layers there are 2 pictures, in units 0 and 1, and the layer textures take units 2 to 9.
// The shader spells out its samplers by hand and has to change along with the count.
constexpr int kWeightPictures = kTerrainDrawnLayers / 4;
constexpr int kFirstLayerUnit = kWeightPictures;  // texture units: weights first, then layers

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }
}  // namespace

// The GL side: made on the first draw, given back with the renderer or the component.
class TerrainRenderer::Pass : public RenderPass {
public:
    explicit Pass(TerrainRenderer& owner) : owner_(owner) {}
    ~Pass() override { detach(); }

    // Makes no GL objects; those wait for the first draw. Attaching again to the same renderer
    // does nothing, so the pass is not added twice.
    void attach(Renderer& renderer) {
        if (renderer_ == &renderer) return;
        detach();
        renderer_ = &renderer;
        renderer.add_pass(this);
    }
    // Only while the renderer (and so its context) still lives.
    void detach() {
        // Null after an earlier detach or after the renderer's own release(), so disable, destroy
        // and the destructor can each call this in turn.
        if (!renderer_) return;
        renderer_->remove_pass(this);
        release();
    }
    // Forgetting the renderer here keeps a later detach() from calling into one that is gone.
    void release() override {
        gl_.reset();
        renderer_ = nullptr;
    }
    void draw(const CameraView& camera, const SceneLighting& lighting) override;

private:
    // The versions are those last uploaded; starting at 0, they differ from any non-zero version
    // and so cause the first upload.
    struct Gl {
        Shader shader;
        GpuMesh mesh;
        GpuTexture weights[kWeightPictures];
        uint64_t heights_version = 0, alphas_version = 0;
        bool broken = false;
    };
    bool prepare(const Terrain& terrain);
    void set_uniforms(const Terrain& terrain, const CameraView& camera, const SceneLighting& lighting);

    TerrainRenderer& owner_;
    Renderer* renderer_ = nullptr;
    std::unique_ptr<Gl> gl_;
};

bool TerrainRenderer::Pass::prepare(const Terrain& terrain) {
    if (!gl_) {
        gl_ = std::make_unique<Gl>();
        std::string error;
        if (!gl_->shader.build(terrain_shader(), error)) {
            Log::error("TerrainRenderer on '" + owner_.game_object().path() + "': " + error);
            // Kept so that a failed build is logged once and not on every draw. Detaching drops
            // this state, so enabling the component again retries the build.
            gl_->broken = true;
        }
    }
    if (gl_->broken) return false;
    if (gl_->heights_version != terrain.heights_version()) {
        gl_->mesh.upload(build_mesh(terrain));
        gl_->heights_version = terrain.heights_version();
    }
    if (gl_->alphas_version != terrain.alphas_version()) {
        const std::vector<art::Image> pictures = weight_images(terrain);
        // Smooth sampling softens the cell edges; no repeat, so the border cells do not bleed across.
        const TextureOptions options{.repeat = false, .mipmaps = false, .smooth = true};
        for (int i = 0; i < kWeightPictures; ++i) gl_->weights[i].upload(pictures[i], options);
        gl_->alphas_version = terrain.alphas_version();
    }
    return gl_->mesh.index_count() > 0;
}

void TerrainRenderer::Pass::set_uniforms(const Terrain& terrain, const CameraView& camera,
                                         const SceneLighting& lighting) {
    Shader& s = gl_->shader;
    s.use();
    // Only the position is used: the object's rotation and scale do not affect the drawn terrain.
    s.set("u_model", glm::translate(Mat4(1), terrain.transform().position()));
    s.set("u_view", camera.view);
    s.set("u_projection", camera.projection);
    Vec3 dir = lighting.light.direction;
    // Normalising a zero vector would give NaN, so a missing direction becomes straight down.
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vec3(0, -1, 0);
    s.set("u_light_dir", dir);
    s.set("u_light_color", rgb(lighting.light.color) * std::clamp(lighting.light.intensity, 0.0f, 8.0f));
    s.set("u_ambient", rgb(lighting.ambient));
    const Fog& fog = lighting.fog;
    // These numbers are the ones the shader tests: 0 no fog, 1 linear, 2 exponential squared.
    s.set("u_fog_mode", !fog.enabled ? 0 : fog.mode == FogMode::linear ? 1 : 2);
    s.set("u_fog_color", rgb(fog.color));
    s.set("u_fog_params", Vec3(std::clamp(fog.density, 0.0f, 1.0f), fog.start, fog.end));
    for (int i = 0; i < kWeightPictures; ++i) {
        gl_->weights[i].bind(i);
        s.set("u_weights" + std::to_string(i), i);
    }
    TextureCache& textures = renderer_->textures();
    for (int k = 0; k < kTerrainDrawnLayers; ++k) {
        // A slot needs both a layer entry and a channel in the map. With 2 entries and 3 channels,
        // slot 2 is bound to white and shows white wherever its weight is above zero.
        const bool given = k < static_cast<int>(terrain.layers.size()) && k < terrain.alphamap_layers();
        const TerrainLayer fallback;
        const TerrainLayer& l = given ? terrain.layers[static_cast<size_t>(k)] : fallback;
        (given ? textures.get(l.texture) : textures.white()).bind(kFirstLayerUnit + k);
        s.set("u_layer" + std::to_string(k), kFirstLayerUnit + k);
        // The floor avoids dividing by zero. A 5 m tile gives 0.2 repeats per metre, so 10 m of
        // ground spans two tiles.
        const Vec2 tile = glm::max(l.tile_size, Vec2(0.01f));
        s.set("u_repeats[" + std::to_string(k) + "]", Vec2(1.0f) / tile);
    }
}

void TerrainRenderer::Pass::draw(const CameraView& camera, const SceneLighting& lighting) {
    if (!owner_.is_active_and_enabled()) return;
    // The clamp keeps the shift within 32 bits: layer 3 tests bit value 8, and layer 40 counts as
    // 31.
    if (!(camera.culling_mask & (1u << std::clamp(owner_.layer, 0, 31)))) return;
    const Terrain* terrain = owner_.game_object().get_component<Terrain>();
    if (!terrain || !prepare(*terrain)) return;
    set_uniforms(*terrain, camera, lighting);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // as the renderer: view_matrix() mirrors z
    gl_->mesh.bind();
    // This mesh never feeds the instance matrix, so its vertex array leaves those slots off.
    glDrawElements(GL_TRIANGLES, gl_->mesh.index_count(), GL_UNSIGNED_INT, nullptr);
    // An element buffer bound later would otherwise be recorded in this mesh's vertex array.
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

// ---- component ------------------------------------------------------------------

TerrainRenderer::TerrainRenderer() : pass_(std::make_unique<Pass>(*this)) {}

// Defined here because destroying the unique_ptr needs the complete Pass type; the pass detaches
// itself as it goes.
TerrainRenderer::~TerrainRenderer() = default;

void TerrainRenderer::describe(Fields& f) {
    Component::describe(f);
    f.field("layer", layer);
}

void TerrainRenderer::on_enable() {
    // Without graphics the pass stays unattached, and nothing attaches it until the next enable.
    if (Graphics* g = Graphics::current()) pass_->attach(g->renderer());
}

void TerrainRenderer::on_disable() { pass_->detach(); }

void TerrainRenderer::on_destroy() { pass_->detach(); }

MeshData TerrainRenderer::build_mesh(const Terrain& terrain) {
    const Vec3 size = terrain.size();
    std::vector<float> metres(terrain.raw_heights());
    // Scales a copy, leaving the terrain's own heights alone: 0.5 with a size.y of 40 becomes 20
    // m.
    for (float& h : metres) h *= size.y;
    return MeshData::height_field(metres, terrain.heightmap_width(), terrain.heightmap_height(), {size.x, size.z});
}

std::vector<art::Image> TerrainRenderer::weight_images(const Terrain& terrain) {
    const int w = terrain.alphamap_width(), l = terrain.alphamap_height(), layers = terrain.alphamap_layers();
    std::vector<art::Image> out(kWeightPictures, art::Image(w, l, art::Rgba8{0, 0, 0, 0}));
    const std::vector<float>& alphas = terrain.raw_alphas();
    for (int z = 0; z < l; ++z)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < std::min(layers, kTerrainDrawnLayers); ++k) {
                // Channels of a cell lie side by side: with w 4 and 3 layers, cell (1, 2) is
                // number 9 and its layer 2 is at 9 * 3 + 2 = 29.
                const float a = alphas[(static_cast<size_t>(z) * w + x) * layers + k];
                const auto byte = static_cast<uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f));
                // Layer 5 lands in picture 1, channel g. Channels without a layer keep the 0 they
                // were filled with, and layers past the drawn count are left out.
                out[static_cast<size_t>(k / 4)].rgba[(static_cast<size_t>(z) * w + x) * 4 + k % 4] = byte;
            }
    return out;
}

}  // namespace engine
