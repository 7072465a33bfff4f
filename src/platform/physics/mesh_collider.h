#pragma once
// A collider made of triangles: listed in scene data (three corners each, in
// the object's frame) or named. Static ones keep every triangle; on a moving
// body, or with `convex` set, the shape is the convex hull of the corners.
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    void describe(Fields& f) override;

    const std::vector<Vec3>& triangles() const { return triangles_; }
    void set_triangles(std::vector<Vec3> corners);  // three per triangle
    const std::string& mesh() const { return mesh_; }
    void set_mesh(std::string name);  // wins over the listed triangles when set
    bool convex() const { return convex_; }
    void set_convex(bool on);

    // Named meshes: registered ones first, then the source (the render layer
    // can serve its meshes through it). A source returns false for unknown names.
    using MeshSource = std::function<bool(const std::string& name, std::vector<Vec3>& corners)>;
    static void register_mesh(const std::string& name, std::vector<Vec3> corners);
    static void set_mesh_source(MeshSource source);

    bool build_shape(Vec3 world_scale, bool on_moving_body, ColliderShape& out,
                     std::string& why) const override;

private:
    bool corners(std::vector<Vec3>& out, std::string& why) const;
    std::vector<Vec3> triangles_;
    std::string mesh_;
    bool convex_ = false;
};

}  // namespace engine
