#pragma once
// Draws a mesh with a material at its object's transform. The mesh is a
// primitive from scene data ("mesh": "box", "cylinder", "sphere", "plane",
// "wedge", with "size" and "segments") or set from code (set_mesh(), or
// mesh() to edit it in place, e.g. a ribbon rebuilt every frame). The material
// is a named one from content/<game>/materials.json ("material") with inline
// fields on top ("color", "texture", "tiling", "offset", "transparent",
// "unlit", "vertex_colors", "double_sided"); an inline field given in the
// scene data overrides the named material's value.
//
// Renderers whose materials are equal share one material and draw in one
// batch; material() gives this renderer a private copy to edit.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/render/mesh_data.h"
#include "platform/render/renderer.h"

namespace engine {

class RenderSystem;

class MeshRenderer : public Component {
    ENGINE_COMPONENT(MeshRenderer)
public:
    MeshRenderer();
    ~MeshRenderer() override;

    int layer = 0;             // 0..31, matched against Camera::culling_mask
    bool world_space = false;  // the mesh is already in world coordinates: drawn with identity
    bool cast_shadows = true;  // kept for scene data; shadows are not drawn

    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;

    // ---- mesh ----
    // `kind` as in scene data; `segments` 0 picks the shape's default.
    void set_primitive(std::string kind, Vec3 size = Vec3(1), int segments = 0);
    // This renderer's own mesh from now on.
    void set_mesh(MeshData mesh);
    // This renderer's own mesh, to edit (a copy of the primitive the first
    // time). Marks it changed, so this frame's drawing uploads it again.
    MeshData& mesh();
    // What is drawn; null when there is nothing.
    const MeshData* shared_mesh();
    // A mesh made on demand: after mesh_stale(), `build` refills this
    // renderer's own mesh the next time anything reads it (drawing, bounds,
    // mesh()), so a mesh nobody draws is never built. Empty to stop.
    void set_mesh_builder(std::function<void()> build);
    void mesh_stale() { mesh_stale_ = true; }
    bool mesh_is_stale() const { return mesh_stale_; }

    // ---- material ----
    void set_material_name(std::string name);
    const std::string& material_name() const { return material_name_; }
    // This renderer's private copy (made from the shared one the first time);
    // edits show from the next drawing. A later change of scene fields
    // rebuilds it from them.
    Material& material();
    // What is drawn, shared with every renderer of an equal material.
    const Material& shared_material();
    // Replaces the material (shared again, the private copy is dropped).
    void set_material(const Material& m);

    // World-space box around the drawn mesh.
    Bounds bounds();
    Mat4 model_matrix();
    // Fills `out` for drawing; false when there is nothing to draw.
    bool draw_item(DrawItem& out);
    // Round primitives (spheres, cylinders) far away are drawn with fewer
    // segments: the mesh that keeps their outline within about a pixel when
    // one metre at their distance spans `pixels_per_metre_at_1m / distance`.
    // Own meshes and flat primitives always give the full mesh.
    const MeshData* mesh_for_view(Vec3 eye, float pixels_per_metre_at_1m);

private:
    // Inline material fields and which of them the scene data set.
    enum Override : uint32_t {
        kColor = 1, kTexture = 2, kTiling = 4, kOffset = 8, kTransparent = 16, kUnlit = 32,
        kVertexColors = 64, kDoubleSided = 128,
    };
    template <class T>
    void overridable(Fields& f, const char* name, T& inline_value, const T& base_value, uint32_t bit);
    RenderSystem& system();
    void resolve_mesh();
    void resolve_material();
    Material base_material();
    void warn_once(const std::string& what);

    std::string mesh_kind_;
    Vec3 size_{1, 1, 1};  // metres
    int segments_ = 0;
    std::unique_ptr<MeshData> own_mesh_;
    std::shared_ptr<const MeshData> primitive_;
    std::shared_ptr<const MeshData> coarse_[2];  // half and a quarter of the segments, when round
    bool mesh_dirty_ = true;
    std::function<void()> builder_;
    bool mesh_stale_ = false;  // builder_ has not run since the last mesh_stale()
    void build_if_stale();

    std::string material_name_;
    Material inline_;
    uint32_t overrides_ = 0;
    std::shared_ptr<const Material> shared_;
    std::unique_ptr<Material> private_;
    bool material_dirty_ = true;

    uint64_t model_version_ = 0;  // Transform::version() when model_ was computed
    Mat4 model_{1};
    std::string last_warning_;
};

}  // namespace engine
