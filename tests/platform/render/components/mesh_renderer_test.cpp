// Mesh renderers without a window: shared primitives and materials (what
// lets many renderers batch), the material library, private copies and the
// warnings for bad names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/core/content.h"
#include "platform/core/field_access.h"
#include "platform/core/scene_manager.h"
#include "platform/render/material_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

namespace fs = std::filesystem;

// Adds one for each line that contains the text, however often it occurs in that line.
int count_lines(const TestWorld& w, std::string_view text) {
    int n = 0;
    for (const std::string& line : w.log()) n += line.find(text) != std::string::npos;
    return n;
}

// A game folder with a material library, opened as the world's content.
class WithLibrary : public ::testing::Test {
protected:
    // The process id in the folder name keeps test programs running at the same time apart. Within
    // one program the name repeats from test to test, so each test relies on the previous TearDown
    // having removed it.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("materials-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "scenes");
        std::ofstream(dir_ / "build.json") << R"({"scenes": ["Level"]})";
        std::ofstream(dir_ / "materials.json") << R"({
          "road": {"texture": "road", "tiling": [1, 20], "color": [0.4, 0.4, 0.4]},
          "trail": {"texture": "packed_snow", "transparent": true, "colors": {"_TintColor": [1, 1, 1, 0.8]}},
          "broken": {"tiling": "wide", "shiny": true}
        })";
        auto content = std::make_shared<Content>();
        std::string why;
        ASSERT_TRUE(content->open(dir_, why)) << why;
        // The content must have opened before it is handed to the world, since scenes loaded later
        // look up their materials through it.
        w->scenes().set_content(content);
    }
    // GoogleTest calls this even when an ASSERT in SetUp fails, so a half-written folder is
    // removed too.
    void TearDown() override { fs::remove_all(dir_); }
    // Loads a scene with one object named "R" that holds just the given component, which is why
    // the expected warnings say "on 'R'". It uses EXPECT because ASSERT can't be used in a
    // function that returns a value.
    MeshRenderer& renderer(const char* json) {
        EXPECT_TRUE(w.load(std::string(R"({"objects": [{"name": "R", "components": [)") + json + "]}]}"));
        return *w.object("R").get_component<MeshRenderer>();
    }
    fs::path dir_;
    TestWorld w;
};

}  // namespace

// A and B are described identically and must end up with the same pointers. C differs in one size
// and in colour, so it must share neither.
TEST(MeshRendererSharing, EqualPrimitivesAndMaterialsAreOneInstance) {
    TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [
      {"name": "A", "components": [{"class": "MeshRenderer", "mesh": "box", "size": [1, 2, 3], "color": [1, 0, 0]}]},
      {"name": "B", "components": [{"class": "MeshRenderer", "mesh": "box", "size": [1, 2, 3], "color": [1, 0, 0]}]},
      {"name": "C", "components": [{"class": "MeshRenderer", "mesh": "box", "size": [1, 2, 4], "color": [0, 0, 1]}]},
      {"name": "D", "components": [{"class": "MeshRenderer", "mesh": "cylinder", "size": [1, 2, 1], "segments": 8}]}
    ]})"));
    // Looks the component up again on each call, so the comparisons see the renderer's current
    // mesh and material rather than ones remembered from before an edit.
    auto r = [&](const char* name) { return w.object(name).get_component<MeshRenderer>(); };
    EXPECT_EQ(r("A")->shared_mesh(), r("B")->shared_mesh());
    EXPECT_NE(r("A")->shared_mesh(), r("C")->shared_mesh());
    EXPECT_EQ(&r("A")->shared_material(), &r("B")->shared_material());
    EXPECT_NE(&r("A")->shared_material(), &r("C")->shared_material());
    // Each side ring has 9 vertices because the seam is doubled for the texture: 2 * 9 = 18. Each
    // cap has a centre and 9 rim vertices, so 2 * 10 = 20, and the total is 38.
    EXPECT_EQ(r("D")->shared_mesh()->vertex_count(), 2u * 9 + 2 * 10);  // 8 segments: sides and two caps

    // Bounds are the drawn box in world space.
    GameObject& c = w.object("C");
    c.transform().set_position({10, 0, 0});
    c.transform().set_local_scale({2, 2, 2});
    // C is 1 x 2 x 4 around its origin, doubled by the scale and moved to x = 10. In x it reaches
    // 1 to each side, so min.x is 9; in z it reaches 4, so max.z is 4; its height is 2 * 2 = 4.
    const Bounds b = r("C")->bounds();
    EXPECT_NEAR(b.min.x, 9, 1e-4f);
    EXPECT_NEAR(b.max.z, 4, 1e-4f);
    EXPECT_NEAR(b.size().y, 4, 1e-4f);

    // A private copy changes only its own renderer.
    r("A")->material().set_color("_TintColor", {1, 1, 1, 0.25f});
    // Asking for material() is what parts A from the shared instance. B must keep its alpha of 1,
    // and A's copy must start from the shared values, so its red stays.
    EXPECT_NE(&r("A")->shared_material(), &r("B")->shared_material());
    EXPECT_FLOAT_EQ(r("A")->shared_material().get_color("_TintColor").a, 0.25f);
    EXPECT_FLOAT_EQ(r("B")->shared_material().get_color("_TintColor").a, 1.0f);
    EXPECT_FLOAT_EQ(r("A")->shared_material().get_color("_Color").r, 1.0f);

    // Editing the mesh copies the primitive and marks it changed on every access.
    MeshData& edited = r("B")->mesh();
    EXPECT_EQ(edited.vertex_count(), r("A")->shared_mesh()->vertex_count());
    EXPECT_NE(&edited, r("A")->shared_mesh());
    // Saved as a number because edited refers to the renderer's own mesh: the next mesh() call
    // changes the revision seen through that reference as well.
    const uint64_t revision = edited.revision();
    EXPECT_NE(r("B")->mesh().revision(), revision);
}

TEST(MeshRendererPrimitives, RoundShapesTakeTheirSizeOnEachAxis) {
    TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [
      {"name": "Bank", "components": [{"class": "MeshRenderer", "mesh": "sphere", "size": [2.2, 1.1, 12]}]},
      {"name": "Post", "components": [{"class": "MeshRenderer", "mesh": "cylinder", "size": [0.5, 2.4, 0.25]}]}]})"));
    for (auto [name, size] : {std::pair{"Bank", Vec3(2.2f, 1.1f, 12)}, std::pair{"Post", Vec3(0.5f, 2.4f, 0.25f)}}) {
        SCOPED_TRACE(name);
        const MeshData* mesh = w.object(name).get_component<MeshRenderer>()->shared_mesh();
        ASSERT_NE(mesh, nullptr);
        const Vec3 got = mesh->bounds().size();
        // The size is the full extent on each axis, not a radius. The 2 % tolerance allows for a
        // round shape built from flat pieces falling a little short, for example 0.24 on the 12
        // long axis.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], size[i], 0.02f * size[i]);
        // Normals stay unit length through the stretch.
        for (size_t v = 0; v < mesh->positions.size(); ++v) EXPECT_NEAR(glm::length(mesh->normals[v]), 1, 1e-4f);
    }
}

TEST(MeshRendererSharing, CodeMeshesAndWorldSpace) {
    TestWorld w;
    GameObject& o = w->create_object("Trail");
    o.transform().set_position({5, 0, 0});
    auto& r = o.add_component<MeshRenderer>();
    DrawItem item;
    EXPECT_FALSE(r.draw_item(item)) << "no mesh, nothing to draw";
    MeshData ribbon;
    ribbon.add_vertex({0, 0, 0}, {0, 1, 0}, {0, 0});
    ribbon.add_vertex({1, 0, 0}, {0, 1, 0}, {1, 0});
    ribbon.add_vertex({0, 0, 1}, {0, 1, 0}, {0, 1});
    ribbon.add_triangle(0, 1, 2);
    r.set_mesh(ribbon);
    ASSERT_TRUE(r.draw_item(item));
    // Column 3 of the matrix is the translation, so the object's x of 5 shows up there.
    EXPECT_FLOAT_EQ(item.model[3].x, 5);
    r.world_space = true;
    ASSERT_TRUE(r.draw_item(item));
    // In world space the vertices count as placed already, so the matrix is the identity even
    // though the object still stands at x = 5.
    EXPECT_EQ(item.model, Mat4(1));
    const MeshData* before = item.mesh;
    r.set_mesh(MeshData::box(Vec3(1)));
    ASSERT_TRUE(r.draw_item(item));
    EXPECT_EQ(item.mesh, before) << "a new mesh keeps the address the GPU copy is cached by";
    r.layer = 3;
    ASSERT_TRUE(r.draw_item(item));
    // The item carries the layer as a bit mask: layer 3 becomes 1 << 3 = 8.
    EXPECT_EQ(item.layer, 8u);
}

TEST_F(WithLibrary, NamedMaterialsWithInlineOverrides) {
    // All four take their material by name, and only Red adds a field of its own. Trail and Broken
    // have no mesh, which shows that the material resolves without one.
    ASSERT_TRUE(w.load(R"({"objects": [
      {"name": "Plain", "components": [{"class": "MeshRenderer", "mesh": "box", "material": "road"}]},
      {"name": "Red", "components": [{"class": "MeshRenderer", "mesh": "box", "material": "road", "color": [1, 0, 0]}]},
      {"name": "Trail", "components": [{"class": "MeshRenderer", "material": "trail"}]},
      {"name": "Broken", "components": [{"class": "MeshRenderer", "material": "broken"}]}
    ]})"));
    auto r = [&](const char* name) -> MeshRenderer& { return *w.object(name).get_component<MeshRenderer>(); };
    EXPECT_EQ(r("Plain").shared_material().texture, "road");
    EXPECT_EQ(r("Plain").shared_material().tiling, Vec2(1, 20));
    EXPECT_FLOAT_EQ(r("Plain").shared_material().color.r, 0.4f);

    EXPECT_EQ(r("Red").shared_material().texture, "road");
    // The inline colour gives three numbers and alpha becomes 1. It replaces the library's grey
    // while the texture still comes from "road".
    EXPECT_EQ(r("Red").shared_material().color, (Color{1, 0, 0, 1}));
    // Fields read back as drawn: from the library unless overridden.
    EXPECT_EQ(read_field_text(r("Red"), "tiling").value_or(""), "1 20");
    std::string why;
    // Writing the field makes it an override on Red alone. Plain is read again afterwards because
    // a write that reached the shared library entry would change it too.
    ASSERT_TRUE(write_field_text(r("Red"), "tiling", "2 2", why)) << why;
    EXPECT_EQ(r("Red").shared_material().tiling, Vec2(2, 2));
    EXPECT_EQ(r("Plain").shared_material().tiling, Vec2(1, 20));

    EXPECT_TRUE(r("Trail").shared_material().transparent);
    EXPECT_FLOAT_EQ(r("Trail").shared_material().get_color("_TintColor").a, 0.8f);

    // The broken entry was reported with file and line, the rest of it kept.
    EXPECT_TRUE(w.logged("materials.json:4: material 'broken', 'tiling': expected [u, v]"));
    EXPECT_TRUE(w.logged("materials.json:4: material 'broken', 'shiny': unknown material field"));
    // A value of the wrong type leaves the field at its default of 1, 1 instead of dropping the
    // whole material.
    EXPECT_EQ(r("Broken").shared_material().tiling, Vec2(1, 1));
}

TEST_F(WithLibrary, BadNamesWarnOnceNamingTheObjectAndDrawMagenta) {
    struct Case {
        const char* json;
        const char* warning;
    };
    const Case cases[] = {
        {R"({"class": "MeshRenderer", "mesh": "box", "material": "asphalt_wet"})",
         "MeshRenderer on 'R': material 'asphalt_wet' is not in the material library"},
        {R"({"class": "MeshRenderer", "mesh": "box", "texture": "tarmac"})",
         "MeshRenderer on 'R': texture 'tarmac' is neither generated nor a file"},
        {R"({"class": "MeshRenderer", "mesh": "cube"})", "MeshRenderer on 'R': mesh 'cube' is not box"},
    };
    for (const Case& c : cases) {
        // Cleared before each load, so that the count covers just this case's own warnings.
        w.clear_log();
        MeshRenderer& r = renderer(c.json);
        DrawItem item;
        // The material is resolved three times in all, by two draws and one direct request, yet
        // the warning may appear once. Without that rule a bad name would fill the log on every
        // frame.
        const bool drawn = r.draw_item(item);
        r.draw_item(item);
        r.shared_material();
        EXPECT_EQ(count_lines(w, c.warning), 1) << c.warning << "\n" << testing::PrintToString(w.log());
        // A renderer that yields no draw item leaves item.material unset, so the image is checked
        // only after a successful draw.
        if (drawn) {
            EXPECT_EQ(item.material->image, w->system<RenderSystem>().missing_texture());
        }
    }
}

TEST(MaterialLibraryFile, UnreadableTextIsOneLineAndAnEmptyLibrary) {
    TestWorld w;
    MaterialLibrary lib;
    // The comma before the closing brace makes the text invalid JSON. The load fails as a whole,
    // so not even the "snow" entry is kept, and the log names the source and line.
    EXPECT_FALSE(lib.load_text("{\"snow\": {\"texture\": \"snow\",}}", "materials.json"));
    EXPECT_EQ(lib.size(), 0u);
    EXPECT_TRUE(w.logged("materials.json:1:"));
    lib.load("/nonexistent/materials.json");  // no library is fine
    EXPECT_EQ(lib.find("snow"), nullptr);
    EXPECT_TRUE(lib.load_text(R"({"snow": {"texture": "snow", "colors": {"_EmissionColor": "#102030"}}})", "m"));
    // Colours may also be written as hex text: the last pair, 30, is 48 of 255, about 0.188 blue.
    EXPECT_NEAR(lib.find("snow")->get_color("_EmissionColor").b, 0x30 / 255.0f, 1e-6f);
}

// The live list keeps enable order through leaves and re-joins, however the
// leaves are batched before the list is next read.
TEST(MeshRendererLiveList, KeepsEnableOrderThroughLeavesAndRejoins) {
    TestWorld w;
    std::vector<MeshRenderer*> r;
    // The names run from R0 to R4 in the order of enabling. The lambda below drops the "R", so
    // each renderer shows as one digit.
    for (int i = 0; i < 5; ++i) r.push_back(&w->create_object("R" + std::to_string(i)).add_component<MeshRenderer>());
    RenderSystem& rs = w->system<RenderSystem>();
    auto names = [&] {
        std::string out;
        for (MeshRenderer* m : rs.live<MeshRenderer>()) out += m->game_object().name().substr(1);
        return out;
    };
    EXPECT_EQ(names(), "01234");
    // Three leaves happen without a read between them, and out of list order, so they are handled
    // as one batch. The two that stay must keep their order.
    r[1]->set_enabled(false);
    r[3]->set_enabled(false);
    r[0]->set_enabled(false);
    EXPECT_EQ(names(), "24");
    // Coming back puts a renderer at the end, not in its old place: 3 now follows 4.
    r[3]->set_enabled(true);
    r[1]->set_enabled(false);  // already out: nothing changes
    EXPECT_EQ(names(), "243");
    r[2]->set_enabled(false);
    r[2]->set_enabled(true);  // left and back before the list was read: it goes to the end
    EXPECT_EQ(names(), "432");
    // A frame runs after the destroy, before the list is read, so that the removal has taken
    // effect. r[4] must not be used from here on.
    w->destroy(r[4]->game_object());
    w.frames(1);
    EXPECT_EQ(names(), "32");
}
