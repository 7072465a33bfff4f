#pragma once
// A mesh on the CPU: what the builders make, what game code edits and what the
// renderer uploads. Triangles wind so that cross(b - a, c - a) points along
// the outward normal.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct Bounds {
    Vec3 min{0}, max{0};

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

enum class Axis { x, y, z };

class MeshData {
public:
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;  // RGBA, one per vertex (white unless set)
    std::vector<uint32_t> indices;

    MeshData();
    MeshData(const MeshData& other);
    MeshData& operator=(const MeshData& other);
    MeshData(MeshData&& other) noexcept;
    MeshData& operator=(MeshData&& other) noexcept;
    ~MeshData() = default;

    // Centred on the origin. Sizes are metres.
    static MeshData box(Vec3 size);
    static MeshData cylinder(float radius, float height, int segments = 24, Axis axis = Axis::y);
    static MeshData sphere(float radius, int rings = 12, int segments = 24);
    // Flat, facing +y; `subdivisions` (0..512) extra cuts in each direction.
    static MeshData plane(float width, float depth, int subdivisions = 0);
    // A ramp: full height at +z, sloping down to the floor at -z.
    static MeshData wedge(Vec3 size);
    // Terrain from `heights` (metres, row-major, `columns` x `rows`, both >= 2),
    // spread over `size` metres in x and z from the origin corner.
    static MeshData height_field(const std::vector<float>& heights, int columns, int rows, Vec2 size);

    size_t vertex_count() const { return positions.size(); }
    size_t triangle_count() const { return indices.size() / 3; }
    Bounds bounds() const;
    // Smooth normals from the triangles.
    void recalculate_normals();
    // Fills missing normals/uvs/colours so every array matches positions.
    void complete_attributes();

    // Call after editing the arrays so the renderer uploads them again.
    void mark_changed();
    // Changes on every edit and differs between meshes, so a renderer cache
    // keyed by address also notices a new mesh at a reused address.
    uint64_t revision() const { return revision_; }

    // Adds a vertex and returns its index.
    uint32_t add_vertex(Vec3 position, Vec3 normal, Vec2 uv, Color color = {});
    // Adds a triangle, flipping it if needed so it faces its vertices' normals.
    void add_triangle(uint32_t a, uint32_t b, uint32_t c);

private:
    uint64_t revision_;
};

}  // namespace engine
