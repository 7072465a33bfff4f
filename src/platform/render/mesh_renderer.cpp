/*
 * Works out what one object draws (mesh, material and matrix) on demand and caches the results.
 * Scene fields and most setters only store values and raise a dirty or stale flag; the next read
 * through shared_mesh() or shared_material() does the work, with primitives and shared materials
 * coming from the RenderSystem. The mesh is either this renderer's own or a shared primitive, and
 * the material either private or shared. Code that changes an input must raise its flag, or the
 * old result stays in use.
 */
#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/render/material_library.h"
#include "platform/render/render_system.h"

namespace engine {

ENGINE_REGISTER(MeshRenderer);

namespace {

const Material kPlainMaterial{};

// Each bit of i picks max or min on one axis: i = 5 (binary 101) is max x, min y, max z. Corner 0
// seeds the result, so the loop starts at 1. The box stays axis-aligned, so under rotation it can
// be larger than the mesh needs.
Bounds transformed(const Bounds& b, const Mat4& m) {
    Bounds out{Vec3(m * Vec4(b.min, 1)), Vec3(m * Vec4(b.min, 1))};
    for (int i = 1; i < 8; ++i) {
        const Vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
        const Vec3 p = Vec3(m * Vec4(corner, 1));
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

void forget_gpu_copy(const MeshData* mesh) {
    if (Graphics* g = Graphics::current()) g->renderer().forget_mesh(mesh);
}

}  // namespace

MeshRenderer::MeshRenderer() = default;

// Only an own mesh is forgotten here; a primitive is shared and other renderers may still draw it.
MeshRenderer::~MeshRenderer() {
    if (own_mesh_) forget_gpu_copy(own_mesh_.get());
}

RenderSystem& MeshRenderer::system() { return world().system<RenderSystem>(); }

// Detects a write by comparing the value before and after, so a pass that only reads sets no
// override. A write leaves the base untouched: the value goes to inline_value, and the bit makes
// resolve_material() use it.
template <class T>
void MeshRenderer::overridable(Fields& f, const char* name, T& inline_value, const T& base_value, uint32_t bit) {
    // Shown as drawn; a value written through here becomes an override.
    T shown = (overrides_ & bit) ? inline_value : base_value;
    const T before = shown;
    f.field(name, shown);
    if (shown == before) return;
    inline_value = std::move(shown);
    overrides_ |= bit;
    material_dirty_ = true;
}

void MeshRenderer::describe(Fields& f) {
    Component::describe(f);
    const std::string kind_before = mesh_kind_;
    const Vec3 size_before = size_;
    const int segments_before = segments_;
    f.field("mesh", mesh_kind_);
    f.field("size", size_);
    f.field("segments", segments_);
    // Called only on a change because set_primitive() discards an own mesh, which merely reading
    // the fields must not do.
    if (mesh_kind_ != kind_before || size_ != size_before || segments_ != segments_before)
        set_primitive(mesh_kind_, size_, segments_);

    const std::string name_before = material_name_;
    f.field("material", material_name_);
    if (material_name_ != name_before) material_dirty_ = true;
    // Looked up after the name field, so the fields below start from the material just named. An
    // unknown name falls back to plain defaults.
    const Material* named = material_name_.empty() ? nullptr : system().library_material(material_name_);
    const Material& base = named ? *named : kPlainMaterial;
    overridable(f, "color", inline_.color, base.color, kColor);
    overridable(f, "texture", inline_.texture, base.texture, kTexture);
    overridable(f, "tiling", inline_.tiling, base.tiling, kTiling);
    overridable(f, "offset", inline_.offset, base.offset, kOffset);
    overridable(f, "transparent", inline_.transparent, base.transparent, kTransparent);
    overridable(f, "unlit", inline_.unlit, base.unlit, kUnlit);
    overridable(f, "vertex_colors", inline_.vertex_colors, base.vertex_colors, kVertexColors);
    overridable(f, "double_sided", inline_.double_sided, base.double_sided, kDoubleSided);

    f.field("layer", layer);
    f.field("world_space", world_space);
    f.field("cast_shadows", cast_shadows);
}

void MeshRenderer::on_enable() { system().join(*this); }
void MeshRenderer::on_disable() { system().leave(*this); }

void MeshRenderer::warn_once(const std::string& what) {
    if (what == last_warning_) return;
    last_warning_ = what;
    Log::warning("MeshRenderer on '" + game_object().path() + "': " + what);
}

// ---- mesh ---------------------------------------------------------------------

void MeshRenderer::set_primitive(std::string kind, Vec3 size, int segments) {
    if (own_mesh_) {
        // The GPU copy is found by the mesh's address, so it must go before the mesh is freed.
        forget_gpu_copy(own_mesh_.get());
        own_mesh_.reset();
    }
    mesh_kind_ = std::move(kind);
    size_ = size;
    segments_ = segments;
    mesh_dirty_ = true;
}

void MeshRenderer::set_mesh(MeshData mesh) {
    // Assigning keeps the address, so the GPU copy is updated in place.
    if (own_mesh_) *own_mesh_ = std::move(mesh);
    else own_mesh_ = std::make_unique<MeshData>(std::move(mesh));
    // Both are cleared so the primitive from the scene fields is not looked up again; a later
    // set_primitive() brings one back.
    primitive_.reset();
    mesh_dirty_ = false;
}

void MeshRenderer::set_mesh_builder(std::function<void()> build) {
    builder_ = std::move(build);
    if (!builder_) mesh_stale_ = false;
}

void MeshRenderer::build_if_stale() {
    if (!mesh_stale_) return;
    mesh_stale_ = false;  // before building: the builder edits through mesh()
    if (builder_) builder_();
}

MeshData& MeshRenderer::mesh() {
    build_if_stale();
    if (!own_mesh_) {
        // A primitive that is set but not yet looked up must be resolved first, or the copy below
        // would start empty.
        if (mesh_dirty_) resolve_mesh();
        own_mesh_ = primitive_ ? std::make_unique<MeshData>(*primitive_) : std::make_unique<MeshData>();
        primitive_.reset();
        mesh_dirty_ = false;
    }
    // Marked on each call, before the caller edits. Later edits through a kept reference are not
    // marked, so call mesh() again for them.
    own_mesh_->mark_changed();
    return *own_mesh_;
}

const MeshData* MeshRenderer::shared_mesh() {
    build_if_stale();
    if (mesh_dirty_) resolve_mesh();
    return own_mesh_ ? own_mesh_.get() : primitive_.get();
}

void MeshRenderer::resolve_mesh() {
    // Cleared before the lookup, so an unknown kind is not tried again on every read, only after
    // the primitive is set anew.
    mesh_dirty_ = false;
    primitive_.reset();
    coarse_[0].reset();
    coarse_[1].reset();
    if (own_mesh_ || mesh_kind_.empty()) return;
    primitive_ = system().primitive(mesh_kind_, size_, segments_);
    if (!primitive_) warn_once("mesh '" + mesh_kind_ + "' is not box, cylinder, sphere, plane or wedge; nothing drawn");
    if (!primitive_ || (mesh_kind_ != "sphere" && mesh_kind_ != "cylinder")) return;
    constexpr int kFewest = 8;  // segments; fewer reads as a polygon even when small
    const int full = segments_ > 0 ? segments_ : 24;
    // For 24 segments half is 12 and quarter is 6 raised to 8, so both coarse meshes are made. For
    // 12 both come to 8 and only coarse_[0] is made; for 8 neither is.
    const int half = std::max(kFewest, full / 2), quarter = std::max(kFewest, full / 4);
    if (half < full) coarse_[0] = system().primitive(mesh_kind_, size_, half);
    if (quarter < half) coarse_[1] = system().primitive(mesh_kind_, size_, quarter);
}

const MeshData* MeshRenderer::mesh_for_view(Vec3 eye, float pixels_per_metre_at_1m) {
    const MeshData* full = shared_mesh();
    // coarse_ can still hold the former primitive's meshes after mesh() or set_mesh(), so an own
    // mesh is tested for as well.
    if (!coarse_[0] || own_mesh_) return full;
    const Vec3 scale = glm::abs(transform().lossy_scale());
    const float radius = 0.5f * size_.x * std::max({scale.x, scale.y, scale.z});  // metres
    const float distance = glm::length(Vec3(model_matrix()[3]) - eye);
    // Returning here also keeps a zero distance out of the division below.
    if (distance <= radius) return full;
    // With a radius of 1 m and 1000 pixels per metre at 1 m, 50 m away gives 20 px and the half
    // mesh; 200 m gives 5 px and the quarter mesh, or the half one if there is no quarter.
    const float radius_px = radius * pixels_per_metre_at_1m / distance;
    // The outline of n segments strays r (1 - cos(pi / n)) from the circle:
    // a pixel or less for 24 down to ~100 px, 12 to ~30 px, 8 to ~10 px.
    if (radius_px < 10 && coarse_[1]) return coarse_[1].get();
    if (radius_px < 30) return coarse_[0].get();
    return full;
}

// ---- material -------------------------------------------------------------------

void MeshRenderer::set_material_name(std::string name) {
    material_name_ = std::move(name);
    material_dirty_ = true;
}

// Returns a copy, so resolve_material() can lay overrides on it without changing the library's
// entry.
Material MeshRenderer::base_material() {
    if (material_name_.empty()) return {};
    if (const Material* named = system().library_material(material_name_)) return *named;
    warn_once("material '" + material_name_ + "' is not in the material library; drawn magenta");
    Material stand_in;
    stand_in.image = system().missing_texture();
    return stand_in;
}

void MeshRenderer::resolve_material() {
    material_dirty_ = false;
    Material m = base_material();
    if (overrides_ & kColor) m.color = inline_.color;
    if (overrides_ & kTexture) m.texture = inline_.texture;
    if (overrides_ & kTiling) m.tiling = inline_.tiling;
    if (overrides_ & kOffset) m.offset = inline_.offset;
    if (overrides_ & kTransparent) m.transparent = inline_.transparent;
    if (overrides_ & kUnlit) m.unlit = inline_.unlit;
    if (overrides_ & kVertexColors) m.vertex_colors = inline_.vertex_colors;
    if (overrides_ & kDoubleSided) m.double_sided = inline_.double_sided;
    set_material(m);
}

void MeshRenderer::set_material(const Material& m) {
    // Cancels a pending rebuild from the scene fields, which would otherwise replace `m` at the
    // next read.
    material_dirty_ = false;
    Material checked = m;
    if (!checked.image && !texture_known(checked.texture)) {
        warn_once("texture '" + checked.texture + "' is neither generated nor a file; drawn magenta");
        checked.image = system().missing_texture();
    }
    if (private_) {
        *private_ = std::move(checked);
        return;
    }
    shared_ = system().intern(checked);
}

// Once resolved, either private_ or shared_ is set, never both. material_dirty_ starts true, so
// the first read fills shared_ before it is copied here.
Material& MeshRenderer::material() {
    if (material_dirty_) resolve_material();
    if (!private_) {
        private_ = std::make_unique<Material>(*shared_);
        shared_.reset();
    }
    return *private_;
}

const Material& MeshRenderer::shared_material() {
    if (material_dirty_) resolve_material();
    return private_ ? *private_ : *shared_;
}

// ---- drawing ----------------------------------------------------------------------

Mat4 MeshRenderer::model_matrix() {
    if (world_space) return Mat4(1);
    const uint64_t version = transform().version();
    if (version != model_version_) {
        model_ = transform().local_to_world();
        model_version_ = version;
    }
    return model_;
}

Bounds MeshRenderer::bounds() {
    const MeshData* m = shared_mesh();
    // Without a mesh the box has no size and sits at the object's position.
    if (!m) return {transform().position(), transform().position()};
    return transformed(m->bounds(), model_matrix());
}

bool MeshRenderer::draw_item(DrawItem& out) {
    const MeshData* m = shared_mesh();
    if (!m || m->indices.empty()) return false;
    // `out` only borrows the mesh and material, so use it before either is changed on this
    // renderer.
    out.mesh = m;
    out.mesh_id = 0;
    out.material = &shared_material();
    out.model = model_matrix();
    // Layer 3 becomes bit value 8. The clamp keeps the shift defined, since shifting 32 bits by a
    // negative count or by 32 and more is not.
    out.layer = 1u << std::clamp(layer, 0, 31);
    out.sorting_order = 0;
    return true;
}

}  // namespace engine
