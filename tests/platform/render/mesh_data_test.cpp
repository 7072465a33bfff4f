/*
 * Checks the mesh builders through properties a correct mesh must have, plus vertex and triangle
 * counts worked out by hand. One shared helper tests array sizes, index range and winding; a
 * second tests that the normals of convex solids point outward. Further tests cover rejected
 * input, normals computed afterwards and the revision number that tells one state of a mesh from
 * another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/log.h"
#include "platform/render/mesh_data.h"

using namespace engine;

namespace {

void expect_near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Every array matches, indices are in range, and each triangle winds towards
// its vertices' normals.
void expect_well_formed(const MeshData& m, const std::string& what) {
    const size_t n = m.positions.size();
    // An ASSERT in a helper returns from the helper only: it guards the indexing below, but the
    // calling test carries on.
    ASSERT_GT(n, 0u) << what;
    EXPECT_EQ(m.normals.size(), n) << what;
    EXPECT_EQ(m.uvs.size(), n) << what;
    EXPECT_EQ(m.colors.size(), n) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        ASSERT_LT(std::max({a, b, c}), n) << what;
        // The cross product points to the side from which a, b, c run counter-clockwise. Summing
        // the three vertex normals lets smooth shapes pass, whose normals each differ from the
        // face's own.
        const Vec3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        ASSERT_GT(glm::length(face), 0.0f) << what << " has a degenerate triangle at " << i;
        EXPECT_GT(glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]), 0.0f) << what << " triangle " << i;
    }
    for (const Vec3& nrm : m.normals) EXPECT_NEAR(glm::length(nrm), 1.0f, 1e-4f) << what;
}

// For convex solids: normals point away from an inside point.
void expect_normals_out(const MeshData& m, Vec3 inside, const std::string& what) {
    for (size_t i = 0; i < m.positions.size(); ++i) {
        EXPECT_GT(glm::dot(m.normals[i], m.positions[i] - inside), 0.0f) << what << " vertex " << i;
    }
}

}  // namespace

TEST(MeshData, SolidsAreWellFormedWithOutwardNormalsAndExactBounds) {
    struct Case {
        std::string name;
        MeshData mesh;
        Vec3 inside;
        Vec3 size;
    };
    // The ramp's bounds are centred on the origin, which lies on the slope itself, where the
    // outward dot product would be 0. The centroid is truly inside: for this size (0, -1/6, 2/3).
    const Vec3 wedge_size{2, 1, 4};
    const Case cases[] = {
        {"box", MeshData::box({2, 3, 4}), Vec3(0), {2, 3, 4}},
        {"cylinder y", MeshData::cylinder(0.5f, 2, 16, Axis::y), Vec3(0), {1, 2, 1}},
        {"cylinder x", MeshData::cylinder(0.5f, 2, 16, Axis::x), Vec3(0), {2, 1, 1}},
        {"cylinder z", MeshData::cylinder(0.5f, 2, 16, Axis::z), Vec3(0), {1, 1, 2}},
        {"sphere", MeshData::sphere(1.5f, 10, 20), Vec3(0), {3, 3, 3}},
        // Centroid of the ramp's triangular cross-section.
        {"wedge", MeshData::wedge(wedge_size), Vec3(0, -wedge_size.y / 6, wedge_size.z / 6), wedge_size},
    };
    for (const Case& c : cases) {
        expect_well_formed(c.mesh, c.name);
        expect_normals_out(c.mesh, c.inside, c.name);
        const Bounds b = c.mesh.bounds();
        expect_near(b.size(), c.size, 1e-3f);
        expect_near(b.center(), Vec3(0), 1e-3f);
    }
}

TEST(MeshData, BuilderCounts) {
    const MeshData box = MeshData::box(Vec3(1));
    EXPECT_EQ(box.vertex_count(), 24u);  // hard edges: 4 per face
    EXPECT_EQ(box.triangle_count(), 12u);

    const MeshData cyl = MeshData::cylinder(1, 1, 12);
    EXPECT_EQ(cyl.triangle_count(), 12u * 4);  // two per side quad, one per cap wedge

    // Three cuts per side make 4 cells and 5 vertices: 5 x 5 = 25 vertices and 4 x 4 x 2 = 32
    // triangles.
    const MeshData plane = MeshData::plane(10, 20, 3);
    EXPECT_EQ(plane.vertex_count(), 25u);
    EXPECT_EQ(plane.triangle_count(), 32u);
    expect_well_formed(plane, "plane");
    for (const Vec3& n : plane.normals) expect_near(n, {0, 1, 0});
    expect_near(plane.bounds().size(), {10, 0, 20});

    const MeshData wedge = MeshData::wedge(Vec3(1));
    EXPECT_EQ(wedge.triangle_count(), 8u);  // floor, back and slope quads, two side triangles
}

TEST(MeshData, HeightFieldFollowsTheHeights) {
    // A ramp rising 1 m per metre along x.
    const int columns = 5, rows = 3;
    // Row by row, with x running fastest: the height at column i, row j is element j * columns +
    // i.
    std::vector<float> heights;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) heights.push_back(static_cast<float>(i));
    // 5 x 3 samples span 4 by 2, so they lie 1 apart and form 4 x 2 cells of two triangles.
    const MeshData m = MeshData::height_field(heights, columns, rows, {4, 2});
    expect_well_formed(m, "height field");
    EXPECT_EQ(m.vertex_count(), 15u);
    EXPECT_EQ(m.triangle_count(), 16u);
    const Bounds b = m.bounds();
    expect_near(b.min, {0, 0, 0});
    expect_near(b.max, {4, 4, 2});
    for (const Vec3& n : m.normals) expect_near(n, glm::normalize(Vec3(-1, 1, 0)));
}

TEST(MeshData, HeightFieldRejectsTooFewHeights) {
    std::vector<std::string> lines;
    const int sink = Log::add_sink([&](LogLevel, std::string_view s) { lines.emplace_back(s); });
    // A 2 x 2 grid needs four heights and gets three, so the result is empty and one line is
    // logged. The sink goes before the second rejected call, whose output is not counted.
    const MeshData m = MeshData::height_field({1, 2, 3}, 2, 2, {1, 1});
    Log::remove_sink(sink);
    EXPECT_EQ(m.vertex_count(), 0u);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("height field"), std::string::npos);
    EXPECT_EQ(MeshData::height_field({}, 1, 5, {1, 1}).vertex_count(), 0u);
}

TEST(MeshData, RevisionChangesOnEditAndDiffersPerMesh) {
    MeshData a = MeshData::box(Vec3(1));
    const uint64_t first = a.revision();
    a.mark_changed();
    EXPECT_NE(a.revision(), first);
    // A copy may be edited apart from its source, so it gets a revision of its own.
    const MeshData copy = a;
    EXPECT_NE(copy.revision(), a.revision());
    MeshData moved = std::move(a);
    EXPECT_NE(moved.revision(), copy.revision());
    EXPECT_EQ(moved.positions, copy.positions);
}

TEST(MeshData, RecalculatedNormalsMatchTheBuiltOnes) {
    MeshData sphere = MeshData::sphere(1, 12, 24);
    const std::vector<Vec3> built = sphere.normals;
    sphere.recalculate_normals();
    // Vertices that no triangle uses have no faces to take a normal from, so they are left out.
    std::vector<bool> used(built.size(), false);
    for (uint32_t i : sphere.indices) used[i] = true;
    for (size_t i = 0; i < built.size(); ++i) {
        // Seam and pole vertices are split, so only compare loosely.
        if (used[i]) {
            EXPECT_GT(glm::dot(built[i], sphere.normals[i]), 0.9f) << i;
        }
    }
    MeshData bare;
    // Edges (0,0,1) and (1,0,0) have the cross product (0,1,0), so the winding alone makes the
    // computed normals point up.
    bare.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    bare.indices = {0, 1, 2};
    bare.complete_attributes();
    expect_well_formed(bare, "completed");
    expect_near(bare.normals[0], {0, 1, 0});
}
