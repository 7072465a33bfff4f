/*
 * Turns the scene's live components into flat lists of views, draw items and emitters plus one
 * lighting record, and hands them to the window's renderer. render() begins the renderer's frame,
 * runs collect() and then draws; within collect() the views are filled first, because the level of
 * detail is worked out from them. The lists hold raw pointers into components and shared
 * resources, so they belong to the frame they were collected in. Around this sit caches: materials
 * and primitive meshes are held weakly, texture sizes are kept for the system's lifetime, and the
 * material library is reloaded when the content object changes.
 */
#include "platform/render/render_system.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/core/content.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/sprite_renderer.h"
#include "tools/art/textures.h"

namespace engine {

namespace {

// Decides whether intern() may share an instance. A field added to Material but left out here
// would let intern() return a material that differs in it.
bool same_material(const Material& a, const Material& b) {
    return a.color == b.color && a.texture == b.texture && a.image == b.image && a.tiling == b.tiling &&
           a.offset == b.offset && a.transparent == b.transparent && a.colors == b.colors && a.unlit == b.unlit &&
           a.vertex_colors == b.vertex_colors && a.double_sided == b.double_sided;
}

// The corners run clockwise from the top-left as seen from -z. cross(b - a, c - a) points along
// -z, so the winding agrees with the normal.
MeshData make_sprite_quad() {
    MeshData m;
    const Vec3 n{0, 0, -1};
    // Seen from -z, +x is to the right: uv (0, 0), the picture's top-left, is at (-0.5, 0.5).
    const uint32_t a = m.add_vertex({-0.5f, 0.5f, 0}, n, {0, 0});
    const uint32_t b = m.add_vertex({0.5f, 0.5f, 0}, n, {1, 0});
    const uint32_t c = m.add_vertex({0.5f, -0.5f, 0}, n, {1, 1});
    const uint32_t d = m.add_vertex({-0.5f, -0.5f, 0}, n, {0, 1});
    m.add_triangle(a, b, c);
    m.add_triangle(a, c, d);
    return m;
}

// Segments that matter for the shape (0 for the ones without), defaults filled in.
int effective_segments(std::string_view kind, int segments) {
    // 0 or less picks 24, and 1 or 2 is raised to 3, the fewest sides that enclose an area.
    if (kind == "cylinder" || kind == "sphere") return segments > 0 ? std::clamp(segments, 3, 256) : 24;
    if (kind == "plane") return std::clamp(segments, 0, 512);
    // The result is part of the cache key in primitive(): a box asked for with 5 segments and one
    // with 0 both become 0 and share a mesh.
    return 0;
}

// A unit shape stretched to `size` on each axis; normals follow the stretch.
MeshData stretched(MeshData m, Vec3 size) {
    // Dividing normals by the stretch keeps them perpendicular to the surface: at size (2, 1, 1)
    // the normal (0.707, 0.707, 0) becomes (0.354, 0.707, 0), then (0.447, 0.894, 0) once
    // normalised. The floor avoids a division by zero on a flat axis.
    const Vec3 inverse = 1.0f / glm::max(glm::abs(size), Vec3(1e-6f));
    for (Vec3& p : m.positions) p *= size;
    for (Vec3& n : m.normals) n = glm::normalize(n * inverse);
    return m;
}

// Expects `segments` to have gone through effective_segments() already. An unknown kind gives
// nullopt, which primitive() passes on as null.
std::optional<MeshData> build_primitive(std::string_view kind, Vec3 size, int segments) {
    if (kind == "box") return MeshData::box(size);
    // Each axis its own diameter: a long snow bank, a squat bush, an oval post.
    if (kind == "cylinder") return stretched(MeshData::cylinder(0.5f, 1, segments), size);
    if (kind == "sphere") return stretched(MeshData::sphere(0.5f, std::max(2, segments / 2), segments), size);
    if (kind == "plane") return MeshData::plane(size.x, size.z, segments);
    if (kind == "wedge") return MeshData::wedge(size);
    return std::nullopt;
}

// Frees a shared mesh and its GPU copy, when the window still has one.
void delete_shared_mesh(const MeshData* mesh) {
    // The renderer finds GPU copies by address, so the entry goes before the memory does; a later
    // mesh at the same address could otherwise pick up the old copy.
    if (Graphics* g = Graphics::current()) g->renderer().forget_mesh(mesh);
    delete mesh;
}

}  // namespace

RenderSystem::RenderSystem(World& world)
    : System(world), sprite_quad_(make_sprite_quad()), missing_(4, 4, art::Rgba8{255, 0, 255, 255}) {}

RenderSystem::~RenderSystem() {
    if (Graphics* g = Graphics::current()) {
        g->renderer().forget_mesh(&sprite_quad_);
        g->renderer().textures().forget(&missing_);
    }
}

// ---- frame --------------------------------------------------------------------

void RenderSystem::frame_update(float dt) {
    if (!world().presenting()) return;  // particles are only ever seen
    for (ParticleSystem* p : live<ParticleSystem>()) world().guarded(*p, "particles", [&] { p->simulate(dt); });
}

void RenderSystem::collect(Vec2 screen) {
    items_.clear();
    views_.clear();
    emitters_.clear();
    for (Camera* c : live<Camera>())
        if (c->is_active_and_enabled()) views_.push_back(c->view(screen));
    const LodView lod = lod_view(screen);
    DrawItem item;
    for (MeshRenderer* r : live<MeshRenderer>())
        if (r->is_active_and_enabled() && r->draw_item(item)) {
            // With no perspective view the scale stays 0 and the mesh chosen by draw_item() is
            // kept.
            if (lod.pixels_per_metre > 0) item.mesh = r->mesh_for_view(lod.eye, lod.pixels_per_metre);
            items_.push_back(item);
        }
    for (SpriteRenderer* s : live<SpriteRenderer>())
        if (s->is_active_and_enabled() && s->draw_item(item)) items_.push_back(item);
    // The test is on particles still out, not on playing, so a stopped system is drawn until its
    // last particle dies.
    for (ParticleSystem* p : live<ParticleSystem>())
        if (p->is_active_and_enabled() && p->particle_count() > 0) emitters_.push_back(&p->emitter());
    collect_lighting();
    stats_.items = static_cast<int>(items_.size());
    stats_.cameras = static_cast<int>(views_.size());
    stats_.emitters = static_cast<int>(emitters_.size());
}

// Round meshes take their detail from the first perspective camera to draw
// (the player's view); other cameras of the frame see the same meshes.
RenderSystem::LodView RenderSystem::lod_view(Vec2 screen) const {
    // The lowest depth wins, as in the renderer's drawing order, and the strict comparison keeps
    // the earlier of two equals.
    const CameraView* first = nullptr;
    for (const CameraView& v : views_) {
        // A perspective projection has 0 in this element, an orthographic one has 1.
        const bool perspective = v.projection[3][3] == 0;
        if (perspective && (!first || v.depth < first->depth)) first = &v;
    }
    if (!first) return {};
    LodView lod;
    lod.eye = Vec3(glm::inverse(first->view)[3]);
    // projection[1][1] is 1 / tan(fov / 2): half the viewport's height in pixels per metre at 1 m.
    lod.pixels_per_metre = first->projection[1][1] * 0.5f * screen.y * first->viewport.h;
    // With a 90 degree field of view projection[1][1] is 1, so a full-height viewport on a 1080
    // pixel screen gives 540 pixels per metre at 1 m.
    return lod;
}

void RenderSystem::collect_lighting() {
    lighting_ = SceneLighting{};
    // Without a light only the ambient shows.
    lighting_.light.intensity = 0;
    // The list is in the order of enabling, so the light enabled longest is used and the loop
    // stops there.
    for (Light* l : live<Light>())
        if (l->is_active_and_enabled()) {
            lighting_.light.direction = l->direction();
            lighting_.light.color = l->color;
            lighting_.light.intensity = l->intensity;
            lighting_.light.shadows = l->shadows;
            break;
        }
    for (RenderSettings* s : live<RenderSettings>())
        if (s->is_active_and_enabled()) {
            s->apply(lighting_);
            break;
        }
}

void RenderSystem::render() {
    Graphics* g = Graphics::current();
    if (!g) {
        // The stats are zeroed so they don't show an old frame; the lists keep what an earlier
        // collect() left.
        stats_ = {};
        return;
    }
    Renderer& renderer = g->renderer();
    const glm::ivec2 drawable = g->window().drawable_size();
    // Comes before drawing because it resets the renderer's stats and stores the pixel size that
    // viewports are scaled by.
    renderer.begin_frame(drawable);
    collect(Vec2(drawable));
    renderer.render(views_, items_, lighting_, emitters_);
    stats_.renderer = renderer.stats();
}

// ---- shared resources -------------------------------------------------------------

std::shared_ptr<const Material> RenderSystem::intern(const Material& m) {
    // Sweeping on each call keeps the linear search below down to materials still in use.
    std::erase_if(materials_, [](const std::weak_ptr<const Material>& w) { return w.expired(); });
    for (const auto& w : materials_)
        if (auto held = w.lock(); held && same_material(*held, m)) return held;
    // The list keeps a weak reference, so the material dies with its last holder. Equal values
    // share one address, which is what the renderer batches by.
    auto made = std::make_shared<const Material>(m);
    materials_.push_back(made);
    return made;
}

std::shared_ptr<const MeshData> RenderSystem::primitive(std::string_view kind, Vec3 size, int segments) {
    // Done before the search, so a sphere asked for with 0 segments finds the one made with 24.
    segments = effective_segments(kind, segments);
    std::erase_if(primitives_, [](const Primitive& p) { return p.mesh.expired(); });
    for (const Primitive& p : primitives_)
        if (p.kind == kind && p.size == size && p.segments == segments)
            if (auto held = p.mesh.lock()) return held;
    std::optional<MeshData> built = build_primitive(kind, size, segments);
    if (!built) return nullptr;
    // The custom deleter drops the GPU copy when the last holder lets go, whichever component that
    // is.
    std::shared_ptr<const MeshData> made(new MeshData(std::move(*built)), delete_shared_mesh);
    primitives_.push_back({std::string(kind), size, segments, made});
    return made;
}

const Material* RenderSystem::library_material(std::string_view name) {
    const Content* content = world().scenes().content();
    // The flag tells "not asked yet" from "asked with no content", since the pointer is null in
    // both cases. Changes to the file under the same content object are not picked up.
    if (!library_loaded_ || content != library_for_) {
        library_loaded_ = true;
        library_for_ = content;
        if (content) library_.load(content->dir() / "materials.json");
        else library_.clear();
    }
    return library_.find(name);
}

Vec2 RenderSystem::texture_size(std::string_view name) {
    if (name.empty()) return Vec2(0);
    const auto it = texture_sizes_.find(name);
    if (it != texture_sizes_.end()) return it->second;
    Vec2 size(0);
    // A generated texture takes precedence over a file of the same name.
    if (std::optional<art::Image> generated = art::generate_texture(name)) {
        size = Vec2(static_cast<float>(generated->width), static_cast<float>(generated->height));
    } else {
        // With an error code, a failing file check counts as no file instead of throwing.
        std::error_code ec;
        art::Image image;
        std::string error;
        if (std::filesystem::is_regular_file(std::string(name), ec) && art::Image::load(std::string(name), image, error))
            size = Vec2(static_cast<float>(image.width), static_cast<float>(image.height));
    }
    // Failures are cached as 0 x 0 too, so a missing file is probed once and stays missing for
    // this system even if it appears later.
    texture_sizes_.emplace(std::string(name), size);
    return size;
}

}  // namespace engine
