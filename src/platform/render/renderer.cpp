/*
 * Draws the scene with OpenGL, one camera after another in depth order. For each camera the items
 * are culled, split into opaque and transparent and sorted so that equal ones sit side by side;
 * their matrices go into one buffer and each run becomes one instanced draw. Opaque items come
 * first, then the registered passes, then transparent items and particles with depth writes off.
 * begin_frame() has to precede render(), since it sets the drawable size and zeroes the stats. GPU
 * meshes are kept under an id from add_mesh() or under the address of a MeshData, whose owner must
 * call forget_mesh() before that address is reused.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/render/shaders.h"

namespace engine {

namespace {

Vec3 rgb(const Color& c) { return {c.r, c.g, c.b}; }

Color color_or(const std::map<std::string, Color>& colors, const char* key, Color fallback) {
    const auto it = colors.find(key);
    return it == colors.end() ? fallback : it->second;
}

// Puts entries that same_batch() accepts next to each other. Material leads because changing it
// costs a texture and several uniforms. The item index comes last and makes the order total, so
// equal draws keep their item order although std::sort is not stable.
bool entry_less(const auto& a, const auto& b) {
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
    return a.item < b.item;
}

// Tests the same three keys that entry_less() sorts by before the item index; a key in one but not
// the other would break up runs or join unlike draws.
bool same_batch(const auto& a, const auto& b) {
    return a.mesh == b.mesh && a.material == b.material && a.mirrored == b.mirrored;
}

}  // namespace

Color Material::get_color(std::string_view name) const {
    if (name == "_Color") return color;
    for (const auto& [key, value] : colors)
        if (key == name) return value;
    // Neutral defaults: black adds no glow, white multiplies to no change. bind_material() uses
    // the same fallbacks for the names it reads.
    return name == "_EmissionColor" ? Color{0, 0, 0, 0} : Color{1, 1, 1, 1};
}

void Material::set_color(std::string_view name, Color c) {
    // This name has its own field and must stay out of the map, where neither get_color() nor
    // bind_material() would look for it.
    if (name == "_Color") {
        color = c;
        return;
    }
    for (auto& [key, value] : colors)
        if (key == name) {
            value = c;  // no key copy: the fade writes this every frame
            return;
        }
    colors.emplace(std::string(name), c);
}

std::unique_ptr<Renderer> Renderer::create(std::string& error) {
    std::unique_ptr<Renderer> r(new Renderer());
    // On failure the reason is in `error` and the half-made renderer is destroyed on return.
    if (!r->build(error)) return nullptr;
    return r;
}

bool Renderer::build(std::string& error) {
    if (!shader_.build(scene_shader(), error)) return false;
    glGenBuffers(1, &instance_buffer_);
    particle_mesh_ = std::make_unique<GpuMesh>();
    return true;
}

Renderer::~Renderer() {
    // Walks a copy, so a pass that calls remove_pass() from release() does not disturb the loop.
    // The GL context must still be current here.
    for (RenderPass* pass : std::vector<RenderPass*>(passes_)) pass->release();
    if (instance_buffer_) glDeleteBuffers(1, &instance_buffer_);
}

// Ids count upwards and are not handed out again after remove_mesh(), so a stale id resolves to
// nothing rather than to another mesh.
MeshId Renderer::add_mesh(const MeshData& mesh) {
    const MeshId id = next_id_++;
    auto gpu = std::make_unique<GpuMesh>();
    gpu->upload(mesh);
    by_id_.emplace(id, std::move(gpu));
    return id;
}

void Renderer::update_mesh(MeshId id, const MeshData& mesh) {
    const auto it = by_id_.find(id);
    if (it == by_id_.end()) {
        Log::warning("renderer: update of unknown mesh id " + std::to_string(id) + " ignored");
        return;
    }
    it->second->upload(mesh);
}

// Erasing a key that is not there does nothing, so a mesh that was never drawn may be forgotten
// too.
void Renderer::remove_mesh(MeshId id) { by_id_.erase(id); }
void Renderer::forget_mesh(const MeshData* mesh) { by_address_.erase(mesh); }

void Renderer::add_pass(RenderPass* pass) {
    // Null and repeated passes are ignored, so a pass draws once per camera, in the order of
    // adding. The renderer keeps a plain pointer and does not own it.
    if (pass && std::find(passes_.begin(), passes_.end(), pass) == passes_.end()) passes_.push_back(pass);
}

void Renderer::remove_pass(RenderPass* pass) { std::erase(passes_, pass); }

void Renderer::begin_frame(glm::ivec2 drawable) {
    // Reset once per frame, not per camera: the counts add up over the cameras that follow.
    stats_ = {};
    drawable_ = drawable;
}

// An id takes precedence over an address, and an unknown id gives null without falling back to
// `mesh`. Meshes with an id change through update_mesh(); those found by address are compared by
// revision here.
GpuMesh* Renderer::resolve(const DrawItem& item) {
    if (item.mesh_id) {
        const auto it = by_id_.find(item.mesh_id);
        return it == by_id_.end() ? nullptr : it->second.get();
    }
    if (!item.mesh) return nullptr;
    auto it = by_address_.find(item.mesh);
    if (it == by_address_.end()) it = by_address_.emplace(item.mesh, std::make_unique<GpuMesh>()).first;
    GpuMesh& gpu = *it->second;
    // Uploads at first sight and again after the revision changes. Culling reads its bounds from
    // the GPU copy, so this happens even for an item that turns out to be off screen.
    if (gpu.uploaded_revision() != item.mesh->revision()) gpu.upload(*item.mesh);
    return &gpu;
}

// Tests a sphere around the mesh's bounds, which may keep an item just outside the view. A unit
// box scaled by 2 has the radius 0.5 * 1.732 * 2 = 1.732. Using the longest axis keeps the sphere
// large enough under an uneven stretch.
bool Renderer::visible(const GpuMesh& mesh, const Mat4& model) const {
    const Bounds b = mesh.bounds();
    const Vec3 centre = Vec3(model * Vec4(b.center(), 1));
    const float scale = std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float radius = 0.5f * glm::length(b.size()) * scale;
    // The planes point inwards and have unit normals, so the sum is a signed distance; below
    // -radius the whole sphere is outside.
    for (const Vec4& plane : frustum_) {
        if (glm::dot(Vec3(plane), centre) + plane.w < -radius) return false;
    }
    return true;
}

void Renderer::collect(const CameraView& camera, std::span<const DrawItem> items) {
    opaque_.clear();
    transparent_.clear();
    const Mat4 vp = camera.projection * camera.view;
    // A point is in view when x, y and z each lie between -w and w in clip space, so each axis
    // gives two planes: the w row plus and minus the axis row. glm indexes by column first, hence
    // a row is gathered across the four columns.
    for (int i = 0; i < 3; ++i) {
        const Vec4 row_w{vp[0][3], vp[1][3], vp[2][3], vp[3][3]};
        const Vec4 row{vp[0][i], vp[1][i], vp[2][i], vp[3][i]};
        frustum_[i * 2] = row_w + row;
        frustum_[i * 2 + 1] = row_w - row;
    }
    // visible() compares against a radius in world units, which needs unit normals; the floor
    // guards a degenerate matrix.
    for (Vec4& p : frustum_) p /= std::max(glm::length(Vec3(p)), 1e-12f);

    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (!(item.layer & camera.culling_mask)) continue;
        GpuMesh* mesh = resolve(item);
        if (!mesh || mesh->index_count() == 0) continue;
        if (!visible(*mesh, item.model)) {
            ++stats_.culled;
            continue;
        }
        const Material* material = item.material ? item.material : &default_material_;
        // Distance of the model's origin in front of the camera: a view-space z of -12 gives 12.
        const float depth = -(camera.view * item.model[3]).z;
        // An odd number of flipped axes reverses the winding: scale (-1, 1, 1) is mirrored, (-1,
        // -1, 1) is not.
        const bool mirrored = glm::determinant(glm::mat3(item.model)) < 0;
        (material->transparent ? transparent_ : opaque_).push_back({mesh, material, depth, i, mirrored, item.sorting_order});
    }
    // Opaque items can be ordered purely for batching, because the depth buffer settles what is in
    // front.
    std::sort(opaque_.begin(), opaque_.end(), [](const Entry& a, const Entry& b) { return entry_less(a, b); });
    // Blending depends on what is already drawn, so the sorting order decides first, then far
    // before near: depth 12 is drawn before depth 5. The batch keys just break ties, so
    // transparent runs form where neighbours happen to match.
    std::sort(transparent_.begin(), transparent_.end(), [](const Entry& a, const Entry& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return entry_less(a, b);
    });
}

// Lays out the matrices in sorted order, opaque then transparent. draw_entries() finds them by
// position, so this must follow the sort and precede the draws.
void Renderer::upload_instances(std::span<const DrawItem> items) {
    instances_.clear();
    for (const Entry& e : opaque_) instances_.push_back(items[e.item].model);
    for (const Entry& e : transparent_) instances_.push_back(items[e.item].model);
    const size_t bytes = instances_.size() * sizeof(Mat4);
    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    // Grows by half again to avoid resizing at each small increase: 100 matrices are 6400 bytes
    // and reserve 9600, room for 150. The least is 64 matrices.
    if (bytes > instance_capacity_) instance_capacity_ = std::max<size_t>(bytes + bytes / 2, 64 * sizeof(Mat4));
    // Orphaning lets the driver keep the previous camera's data for draws in flight.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instance_capacity_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

void Renderer::set_scene_uniforms(const CameraView& camera, const SceneLighting& lighting) {
    shader_.use();
    shader_.set("u_view", camera.view);
    shader_.set("u_projection", camera.projection);
    shader_.set("u_texture", 0);
    Vec3 dir = lighting.light.direction;
    // A zero direction cannot be normalised, so it becomes straight down.
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : Vec3(0, -1, 0);
    shader_.set("u_light_dir", dir);
    shader_.set("u_light_color", rgb(lighting.light.color) * std::clamp(lighting.light.intensity, 0.0f, 8.0f));
    shader_.set("u_ambient", rgb(lighting.ambient));
    const Fog& fog = lighting.fog;
    // The shader's codes: 0 for no fog, 1 for linear, 2 for the exponential mode.
    shader_.set("u_fog_mode", !fog.enabled ? 0 : fog.mode == FogMode::linear ? 1 : 2);
    shader_.set("u_fog_color", rgb(fog.color));
    shader_.set("u_fog_params", Vec3(std::clamp(fog.density, 0.0f, 1.0f), fog.start, fog.end));
    // Forces the first draw of this camera to bind its material afresh, since earlier draws may
    // have changed the uniforms.
    bound_material_ = nullptr;
}

void Renderer::bind_material(const Material& m, bool mirrored) {
    // Compares addresses, not values. Code that sets these uniforms or the texture elsewhere has
    // to clear bound_material_, or this would skip a bind that is needed.
    if (bound_material_ == &m && bound_mirrored_ == mirrored) return;
    bound_material_ = &m;
    bound_mirrored_ = mirrored;
    // An image given directly wins over a texture name. Unit 0 is the one u_texture was set to.
    const GpuTexture& tex = m.image ? textures_.get(m.image) : textures_.get(m.texture);
    tex.bind(0);
    shader_.set("u_color", m.color);
    shader_.set("u_tint", color_or(m.colors, "_TintColor", Color{1, 1, 1, 1}));
    shader_.set("u_emission", rgb(color_or(m.colors, "_EmissionColor", Color{0, 0, 0, 0})));
    shader_.set("u_unlit", m.unlit ? 1 : 0);
    shader_.set("u_vertex_colors", m.vertex_colors ? 1 : 0);
    shader_.set("u_uv_transform", Vec4(m.tiling, m.offset));
    if (m.double_sided) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    // view_matrix() mirrors z, which turns outward-wound triangles clockwise
    // on screen; a mirrored model turns them back.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
}

// Draws one instanced call per run of matching entries: A A A B makes two calls, with 3 instances
// and 1. `first_instance` is where this list starts in the shared matrix buffer.
void Renderer::draw_entries(const std::vector<Entry>& entries, size_t first_instance) {
    for (size_t start = 0; start < entries.size();) {
        size_t end = start + 1;
        while (end < entries.size() && same_batch(entries[start], entries[end])) ++end;
        const Entry& e = entries[start];
        bind_material(*e.material, e.mirrored);
        // The draw call counts instances from 0, so the attribute pointer moves instead. With 10
        // opaque entries, a transparent run starting at 2 begins at matrix 12, byte 768.
        e.mesh->bind_instances(instance_buffer_, (first_instance + start) * sizeof(Mat4));
        const auto count = static_cast<GLsizei>(end - start);
        glDrawElementsInstanced(GL_TRIANGLES, e.mesh->index_count(), GL_UNSIGNED_INT, nullptr, count);
        ++stats_.draw_calls;
        ++stats_.batches;
        stats_.instances += count;
        stats_.triangles += static_cast<long>(e.mesh->index_count() / 3) * count;
        start = end;
    }
}

void Renderer::render_camera(const CameraView& camera, std::span<const DrawItem> items, const SceneLighting& lighting,
                             std::span<const ParticleEmitter* const> particles) {
    ++stats_.cameras;
    const Rect& v = camera.viewport;
    // Fractions of the window become whole pixels: 0.25 of 1280 is 320.
    const GLint x = static_cast<GLint>(std::lround(v.x * drawable_.x));
    const GLint y = static_cast<GLint>(std::lround(v.y * drawable_.y));
    const GLsizei w = static_cast<GLsizei>(std::lround(v.w * drawable_.x));
    const GLsizei h = static_cast<GLsizei>(std::lround(v.h * drawable_.y));
    // A viewport that rounds to nothing is skipped, though it has been counted as a camera.
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor box, so without this a split-screen
    // camera would wipe the whole window.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    // glClear also obeys the depth mask; with writes off the depth buffer would keep its old
    // contents.
    glDepthMask(GL_TRUE);
    // Other clear modes leave both buffers, so the camera draws over what is there.
    if (camera.clear == ClearMode::color) {
        glClearColor(camera.clear_color.r, camera.clear_color.g, camera.clear_color.b, camera.clear_color.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.clear == ClearMode::depth_only) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);

    // The order matters: collecting sorts the entries, the upload follows that sort, and the draws
    // index into the upload.
    collect(camera, items);
    upload_instances(items);
    set_scene_uniforms(camera, lighting);
    draw_entries(opaque_, 0);
    // Passes run after the opaque items and before the transparent ones, which can then blend over
    // what the passes drew.
    if (!passes_.empty()) {
        for (RenderPass* pass : passes_) pass->draw(camera, lighting);
        shader_.use();  // passes bring their own programs and state
        bound_material_ = nullptr;
    }
    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending does not thin out an opaque target: 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are still tested against the depth buffer but do not write to it, so
    // they don't hide one another.
    glDepthMask(GL_FALSE);
    draw_entries(transparent_, opaque_.size());
    draw_particles(camera, particles);
    // The next camera or caller gets depth writes back on, with blending and the scissor test off.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

void Renderer::render(std::span<const CameraView> cameras, std::span<const DrawItem> items,
                      const SceneLighting& lighting, std::span<const ParticleEmitter* const> particles) {
    camera_order_.clear();
    for (const CameraView& c : cameras) camera_order_.push_back(&c);
    // Sorts pointers, so the views are not copied. Cameras of equal depth keep the order of the
    // span, because their addresses rise with it.
    std::sort(camera_order_.begin(), camera_order_.end(), [](const CameraView* a, const CameraView* b) {
        return a->depth != b->depth ? a->depth < b->depth : a < b;
    });
    for (const CameraView* c : camera_order_) render_camera(*c, items, lighting, particles);
}

// Builds the quads of the given emitters into one vertex buffer, then draws them emitter by
// emitter. Relies on render_camera() having the scene shader in use, blending on and depth writes
// off. It runs per camera because the quads are turned to face that camera.
void Renderer::draw_particles(const CameraView& camera, std::span<const ParticleEmitter* const> particles) {
    particle_vertices_.clear();
    particle_ranges_.clear();
    // The camera's right and up in world space are the view matrix's first rows.
    const Vec3 right{camera.view[0][0], camera.view[1][0], camera.view[2][0]};
    const Vec3 up{camera.view[0][1], camera.view[1][1], camera.view[2][1]};
    uint32_t quads = 0;
    for (const ParticleEmitter* emitter : particles) {
        if (!emitter) continue;
        const uint32_t first = quads;
        for (const Particle& p : emitter->particles()) {
            const float half = emitter->size_of(p) * 0.5f;
            const Color c = emitter->color_of(p);
            const Vec3 corners[4] = {p.position + (-right - up) * half, p.position + (right - up) * half,
                                     p.position + (right + up) * half, p.position + (-right + up) * half};
            // The corners start at the bottom-left, and v grows downwards in the picture, so the
            // lower corners get v = 1.
            const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
            for (int k = 0; k < 4; ++k) {
                const float vtx[GpuMesh::kFloatsPerVertex] = {corners[k].x, corners[k].y, corners[k].z, 0, 0, 1,
                                                               uvs[k].x, uvs[k].y, c.r, c.g, c.b, c.a};
                particle_vertices_.insert(particle_vertices_.end(), std::begin(vtx), std::end(vtx));
            }
            ++quads;
        }
        // An emitter without particles gets a range too, which keeps the ranges in step with the
        // non-null emitters in the drawing loop.
        particle_ranges_.emplace_back(first, quads - first);
    }
    if (quads == 0) return;
    // The index pattern depends on the quad's number alone, so the list is kept between calls and
    // just grows. The third quad has base 12 / 6 * 4 = 8 and the indices 8, 9, 10, 8, 10, 11.
    while (particle_indices_.size() < static_cast<size_t>(quads) * 6) {
        const auto base = static_cast<uint32_t>(particle_indices_.size() / 6 * 4);
        particle_indices_.insert(particle_indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    particle_mesh_->upload_interleaved(particle_vertices_, std::span(particle_indices_).first(quads * 6));
    particle_mesh_->bind();
    // The instance matrix attribute is not fed from a buffer here, so its
    // constant value applies: identity.
    for (GLuint col = 0; col < 4; ++col) {
        glVertexAttrib4f(kAttribInstanceModel + col, col == 0, col == 1, col == 2, col == 3);
    }
    // With culling off, the winding left over from the last material does not matter.
    glDisable(GL_CULL_FACE);
    // Neutral values, so the result is the texture times the vertex colour, unlit. They overwrite
    // the last material's uniforms, hence the reset of bound_material_ below.
    shader_.set("u_color", Color{1, 1, 1, 1});
    shader_.set("u_tint", Color{1, 1, 1, 1});
    shader_.set("u_emission", Vec3(0));
    shader_.set("u_unlit", 1);
    shader_.set("u_vertex_colors", 1);
    shader_.set("u_uv_transform", Vec4(1, 1, 0, 0));
    bound_material_ = nullptr;
    size_t range = 0;
    for (const ParticleEmitter* emitter : particles) {
        if (!emitter) continue;
        const auto [first, count] = particle_ranges_[range++];
        if (count == 0) continue;
        textures_.get(emitter->settings.texture).bind(0);
        // Additive particles add their colour times alpha to what is there, so overlaps brighten.
        // The blend function is set for each emitter drawn, as the one before may have used the
        // other kind.
        if (emitter->settings.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The indices already name absolute vertices, so just the start moves: an emitter whose
        // first quad is 10 starts at byte 10 * 6 * 4 = 240.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<uintptr_t>(first) * 6 * sizeof(uint32_t)));
        ++stats_.draw_calls;
        stats_.particles += static_cast<int>(count);
    }
}

}  // namespace engine
