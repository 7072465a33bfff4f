/*
 * Turns triangle corners into a Bullet shape. corners() takes them from the object's own list or,
 * when a mesh name is set, from the shared registry and then the mesh source, and checks them;
 * build_shape() scales them and makes a convex hull or a triangle mesh. The setters mark the shape
 * as changed, so the physics world builds it again later.
 */
#include "platform/physics/mesh_collider.h"

#include <map>

#include "platform/core/class_registry.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/described_field.h"

namespace engine {

ENGINE_REGISTER(MeshCollider);

namespace {
std::map<std::string, std::vector<Vec3>, std::less<>>& named_meshes() {
    // Made on first use, so a mesh can be registered from another static initialiser whatever
    // order those run in.
    static std::map<std::string, std::vector<Vec3>, std::less<>> meshes;
    return meshes;
}
MeshCollider::MeshSource& mesh_source() {
    static MeshCollider::MeshSource source;
    return source;
}
}  // namespace

void MeshCollider::register_mesh(const std::string& name, std::vector<Vec3> corners) {
    // A second registration replaces the first. Colliders already built from the name keep their
    // shape until something makes them rebuild.
    named_meshes()[name] = std::move(corners);
}

void MeshCollider::set_mesh_source(MeshSource source) { mesh_source() = std::move(source); }

void MeshCollider::describe(Fields& f) {
    Collider::describe(f);
    described_field<std::vector<Vec3>>(f, "triangles", [&] { return triangles_; },
                                       [&](std::vector<Vec3> v) { set_triangles(std::move(v)); });
    described_field<std::string>(f, "mesh", [&] { return mesh_; }, [&](std::string v) { set_mesh(std::move(v)); });
    described_field<bool>(f, "convex", [&] { return convex_; }, [&](bool v) { set_convex(v); });
}

void MeshCollider::set_triangles(std::vector<Vec3> corners) {
    triangles_ = std::move(corners);
    shape_changed();
}

void MeshCollider::set_mesh(std::string name) {
    mesh_ = std::move(name);
    shape_changed();
}

void MeshCollider::set_convex(bool on) {
    convex_ = on;
    shape_changed();
}

bool MeshCollider::corners(std::vector<Vec3>& out, std::string& why) const {
    if (mesh_.empty()) {
        out = triangles_;
    } else if (auto it = named_meshes().find(mesh_); it != named_meshes().end()) {
        out = it->second;
    } else if (!mesh_source() || !mesh_source()(mesh_, out)) {
        why = "mesh '" + mesh_ + "' is unknown";
        return false;
    }
    // An empty list fails here as well, and 7 corners fail because one is left over.
    if (out.size() < 3 || out.size() % 3 != 0) {
        why = std::to_string(out.size()) + " corners do not make whole triangles";
        return false;
    }
    for (Vec3 v : out)
        if (!finite(v)) {
            why = "a corner is not a number";
            return false;
        }
    return true;
}

bool MeshCollider::build_shape(Vec3 world_scale, bool on_moving_body, ColliderShape& out,
                               std::string& why) const {
    std::vector<Vec3> list;
    if (!corners(list, why)) return false;
    // Scale goes into the corners themselves, so the area test below judges the size in the world:
    // a zero scale fails there.
    for (Vec3& v : list) v *= world_scale;
    bool any_area = false;
    // The cross product's length is twice the triangle's area: corners (0,0,0), (1,0,0) and
    // (0,0,1) give 1. One triangle with area is enough, and flat ones beside it are kept.
    for (size_t i = 0; i < list.size(); i += 3)
        any_area |= glm::length(glm::cross(list[i + 1] - list[i], list[i + 2] - list[i])) > 1e-8f;
    if (!any_area) {
        why = "every triangle is degenerate";
        return false;
    }
    if (on_moving_body || convex_) {
        auto hull = std::make_unique<btConvexHullShape>();
        // `false` puts off the bounds until every point is in; recalcLocalAabb() then works them
        // out once.
        for (Vec3 v : list) hull->addPoint(to_bt(v), false);
        hull->recalcLocalAabb();
        out.shape = std::move(hull);
        return true;
    }
    // Bullet's mesh shape points at the triangles without owning them, so they travel in `out`
    // beside the shape and must live as long as it does.
    out.mesh = std::make_unique<btTriangleMesh>();
    for (size_t i = 0; i < list.size(); i += 3)
        out.mesh->addTriangle(to_bt(list[i]), to_bt(list[i + 1]), to_bt(list[i + 2]), false);
    out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
    return true;
}

}  // namespace engine
