/*
 * Builds triangle meshes for basic shapes and height grids, and stamps each mesh with a revision
 * that tells the GPU side when its copy is stale. The shapes add vertices with their normals first
 * and then triangles, because add_triangle uses those normals to pick the winding. That lets the
 * generators list corners without caring which way round they run. Vertices are shared where the
 * surface is smooth and repeated where the normal or uv must jump.
 */
#include "platform/render/mesh_data.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/log.h"

namespace engine {

namespace {

// Counting starts at 1, so a new GpuMesh, whose revision is 0, does not match a mesh that was
// never uploaded. Relaxed order is enough because only the uniqueness of the numbers matters, not
// the order of other memory accesses.
uint64_t next_revision() {
    static std::atomic<uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

constexpr float kPi = std::numbers::pi_v<float>;

// Adds a flat quad from four corners in order round its edge.
void add_quad(MeshData& m, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 normal) {
    const uint32_t a = m.add_vertex(p0, normal, {0, 0});
    const uint32_t b = m.add_vertex(p1, normal, {1, 0});
    const uint32_t c = m.add_vertex(p2, normal, {1, 1});
    const uint32_t d = m.add_vertex(p3, normal, {0, 1});
    m.add_triangle(a, b, c);
    m.add_triangle(a, c, d);
}

// Maps a (u, v, w) triple with w along the axis to x, y, z.
Vec3 along_axis(float u, float v, float w, Axis axis) {
    // The y case mirrors the triple while x and z only rotate it, so the same corner order winds
    // the other way for y; add_triangle evens this out.
    switch (axis) {
        case Axis::x: return {w, u, v};
        case Axis::y: return {u, w, v};
        case Axis::z: return {u, v, w};
    }
    return {u, w, v};
}

}  // namespace

MeshData::MeshData() : revision_(next_revision()) {}

// A copy gets its own revision, since the two meshes can be edited apart from here on.
MeshData::MeshData(const MeshData& other)
    : positions(other.positions), normals(other.normals), uvs(other.uvs), colors(other.colors),
      indices(other.indices), revision_(next_revision()) {}

MeshData& MeshData::operator=(const MeshData& other) {
    if (this != &other) {
        positions = other.positions;
        normals = other.normals;
        uvs = other.uvs;
        colors = other.colors;
        indices = other.indices;
        revision_ = next_revision();
    }
    return *this;
}

MeshData::MeshData(MeshData&& other) noexcept
    : positions(std::move(other.positions)), normals(std::move(other.normals)), uvs(std::move(other.uvs)),
      colors(std::move(other.colors)), indices(std::move(other.indices)), revision_(next_revision()) {
    // The source has lost its arrays, so its old revision must no longer stand for them.
    other.revision_ = next_revision();
}

MeshData& MeshData::operator=(MeshData&& other) noexcept {
    if (this != &other) {
        positions = std::move(other.positions);
        normals = std::move(other.normals);
        uvs = std::move(other.uvs);
        colors = std::move(other.colors);
        indices = std::move(other.indices);
        revision_ = next_revision();
        other.revision_ = next_revision();
    }
    return *this;
}

// Editing the arrays, even through add_vertex or add_triangle, does not change the revision; call
// this after changing a mesh that may already be uploaded.
void MeshData::mark_changed() { revision_ = next_revision(); }

uint32_t MeshData::add_vertex(Vec3 position, Vec3 normal, Vec2 uv, Color color) {
    positions.push_back(position);
    normals.push_back(normal);
    uvs.push_back(uv);
    colors.push_back(color);
    return static_cast<uint32_t>(positions.size() - 1);
}

// Makes the triangle run counter-clockwise seen from the side its normals point to. For (0,0,0),
// (1,0,0), (0,0,1) with normals up, the cross product is (0,-1,0) and the dot product -3, so b and
// c swap. The three vertices must exist already; indices are not checked here.
void MeshData::add_triangle(uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    const Vec3 wanted = normals[a] + normals[b] + normals[c];
    if (glm::dot(face, wanted) < 0) std::swap(b, c);
    indices.insert(indices.end(), {a, b, c});
}

Bounds MeshData::bounds() const {
    if (positions.empty()) return {};
    Bounds b{positions[0], positions[0]};
    for (const Vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// The cross product is as long as twice the triangle's area, so summing it unnormalised lets large
// triangles weigh more. Indices out of range and a trailing incomplete triangle are skipped.
// Vertices without a usable sum get an upward normal, which avoids dividing by zero.
void MeshData::recalculate_normals() {
    normals.assign(positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        const Vec3 face = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (Vec3& n : normals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : Vec3(0, 1, 0);
}

void MeshData::complete_attributes() {
    const size_t n = positions.size();
    // A wrong count discards the normals and computes them all anew, whereas uvs and colours keep
    // what they have and are padded or cut to length.
    if (normals.size() != n) recalculate_normals();
    if (uvs.size() != n) uvs.resize(n, Vec2(0));
    if (colors.size() != n) colors.resize(n, Color{});
}

MeshData MeshData::box(Vec3 size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    // Each face: normal, and two in-face axes for the corners.
    const struct {
        Vec3 n, u, v;
    } faces[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        // Multiplying by the half size keeps only the axis each vector lies on. For size (2, 4, 6)
        // the +x face has c = (1,0,0), u = (0,0,3) and v = (0,2,0), so its first corner is
        // (1,-2,-3).
        const Vec3 c = f.n * h, u = f.u * h, v = f.v * h;
        add_quad(m, c - u - v, c + u - v, c + u + v, c - u + v, f.n);
    }
    return m;
}

MeshData MeshData::cylinder(float radius, float height, int segments, Axis axis) {
    MeshData m;
    segments = std::clamp(segments, 3, 256);
    const float half = height * 0.5f;
    // The loop includes i == segments to repeat the first column: same place, but u = 1 instead of
    // 0, so the texture does not run backwards across the seam. Even indices are the low end, odd
    // ones the high end.
    for (int i = 0; i <= segments; ++i) {
        const float t = static_cast<float>(i) / segments;
        const float a = t * 2.0f * kPi;
        const float cu = std::cos(a), cv = std::sin(a);
        const Vec3 n = along_axis(cu, cv, 0, axis);
        m.add_vertex(along_axis(cu * radius, cv * radius, -half, axis), n, {t, 0});
        m.add_vertex(along_axis(cu * radius, cv * radius, half, axis), n, {t, 1});
    }
    for (int i = 0; i < segments; ++i) {
        const uint32_t b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        m.add_triangle(b0, b1, t1);
        m.add_triangle(b0, t1, t0);
    }
    // The caps need vertices of their own because their normals lie along the axis. With 3
    // segments the side has 8 vertices and each cap 5, 18 in all.
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 n = along_axis(0, 0, side, axis);
        const uint32_t centre = m.add_vertex(along_axis(0, 0, side * half, axis), n, {0.5f, 0.5f});
        for (int i = 0; i <= segments; ++i) {
            const float a = static_cast<float>(i) / segments * 2.0f * kPi;
            const float cu = std::cos(a), cv = std::sin(a);
            m.add_vertex(along_axis(cu * radius, cv * radius, side * half, axis), n,
                         {0.5f + 0.5f * cu, 0.5f + 0.5f * cv});
        }
        for (int i = 0; i < segments; ++i) m.add_triangle(centre, centre + 1 + i, centre + 2 + i);
    }
    return m;
}

MeshData MeshData::sphere(float radius, int rings, int segments) {
    MeshData m;
    rings = std::clamp(rings, 2, 256);
    segments = std::clamp(segments, 3, 256);
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / rings;
        const float polar = v * kPi;
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / segments;
            const float a = u * 2.0f * kPi;
            const Vec3 n(std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a));
            m.add_vertex(n * radius, n, {u, 1.0f - v});
        }
    }
    const uint32_t row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            const uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // At a pole the whole row of vertices sits on one point, so one triangle of each cell
            // would have no area and is left out. With 2 rings and 3 segments, 6 triangles remain.
            if (r != 0) m.add_triangle(a, b, d);
            if (r != rings - 1) m.add_triangle(a, d, c);
        }
    }
    return m;
}

MeshData MeshData::plane(float width, float depth, int subdivisions) {
    MeshData m;
    // Subdivisions count the cuts, not the cells: 0 gives one cell with 4 vertices and 2
    // triangles.
    const int cells = std::clamp(subdivisions, 0, 512) + 1;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            const float u = static_cast<float>(i) / cells, v = static_cast<float>(j) / cells;
            m.add_vertex({(u - 0.5f) * width, 0, (v - 0.5f) * depth}, {0, 1, 0}, {u, v});
        }
    }
    const uint32_t row = cells + 1;
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            const uint32_t a = j * row + i, b = a + 1, c = a + row, d = c + 1;
            m.add_triangle(a, b, d);
            m.add_triangle(a, d, c);
        }
    }
    return m;
}

MeshData MeshData::wedge(Vec3 size) {
    MeshData m;
    const Vec3 h = size * 0.5f;
    const Vec3 fl{-h.x, -h.y, -h.z}, fr{h.x, -h.y, -h.z};  // front edge on the floor
    const Vec3 bl{-h.x, -h.y, h.z}, br{h.x, -h.y, h.z};    // back, floor
    const Vec3 tl{-h.x, h.y, h.z}, tr{h.x, h.y, h.z};      // back, top
    add_quad(m, fl, fr, br, bl, {0, -1, 0});
    add_quad(m, bl, br, tr, tl, {0, 0, 1});
    // The slope rises along (0, size.y, size.z), and this vector is perpendicular to it. With y =
    // 1 and z = 2 it is about (0, 0.89, -0.45), up and towards the front.
    add_quad(m, fl, fr, tr, tl, glm::normalize(Vec3(0, size.z, -size.y)));
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 n{side, 0, 0};
        const Vec3 a{side * h.x, -h.y, -h.z}, b{side * h.x, -h.y, h.z}, c{side * h.x, h.y, h.z};
        // The arguments may be evaluated in any order, as each call returns the index of its own
        // vertex.
        m.add_triangle(m.add_vertex(a, n, {0, 0}), m.add_vertex(b, n, {1, 0}), m.add_vertex(c, n, {1, 1}));
    }
    return m;
}

MeshData MeshData::height_field(const std::vector<float>& heights, int columns, int rows, Vec2 size) {
    MeshData m;
    // Testing for at least 2 first keeps negative counts out of the size_t product and zero out of
    // the divisions below. Surplus heights are ignored.
    if (columns < 2 || rows < 2 || heights.size() < static_cast<size_t>(columns) * rows) {
        Log::error("height field: " + std::to_string(heights.size()) + " heights cannot fill " +
                   std::to_string(columns) + " x " + std::to_string(rows) + " samples");
        return m;
    }
    const float dx = size.x / (columns - 1), dz = size.y / (rows - 1);
    // Heights are stored row by row, and neighbours beyond the border are clamped to it.
    auto h = [&](int i, int j) {
        return heights[static_cast<size_t>(std::clamp(j, 0, rows - 1)) * columns + std::clamp(i, 0, columns - 1)];
    };
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            // Central differences give a smooth normal without a second pass.
            const float sx = (h(i + 1, j) - h(i - 1, j)) / (dx * (std::min(i + 1, columns - 1) - std::max(i - 1, 0)));
            // The divisor counts the steps really spanned, 2 inside and 1 at a border. Heights 0,
            // 1, 4 spaced 1 apart give slopes 1, 2 and 3.
            const float sz = (h(i, j + 1) - h(i, j - 1)) / (dz * (std::min(j + 1, rows - 1) - std::max(j - 1, 0)));
            const Vec3 n = glm::normalize(Vec3(-sx, 1, -sz));
            // The grid starts at the origin and grows towards +x and +z, unlike plane, which is
            // centred.
            m.add_vertex({i * dx, h(i, j), j * dz}, n,
                         {static_cast<float>(i) / (columns - 1), static_cast<float>(j) / (rows - 1)});
        }
    }
    for (int j = 0; j + 1 < rows; ++j) {
        for (int i = 0; i + 1 < columns; ++i) {
            const uint32_t a = j * columns + i, b = a + 1, c = a + columns, d = c + 1;
            m.add_triangle(a, b, d);
            m.add_triangle(a, d, c);
        }
    }
    return m;
}

}  // namespace engine
