// The render components drawn through a real window (a private Xvfb when
// there is no display): pixels of a small road scene, batching, and frames
// that make no GL objects and allocate nothing once warm.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/alloc_counter.h"
#include "../gl_test_env.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/render/screenshot.h"
#include "platform/render/sprite_renderer.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// The weights add up to 1, so white gives 1 and black 0. They are applied to the stored bytes as
// they are, without undoing gamma, so the thresholds in the tests hold for screen values and not
// for linear light.
float luminance(art::Rgba8 p) { return (0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b) / 255.0f; }

// The folder comes from the build through SNOWPLOW_TEST_DIR. A file that can't be opened gives an
// empty string and no error here, so the callers assert that the load worked.
std::string read_scene(const char* name) {
    std::ifstream in(std::string(SNOWPLOW_TEST_DIR) + "/platform/render/components/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Counts GL objects made and buffers freed, by wrapping libepoxy's entry points.
struct GlObjectCounter {
    // All static, because the wrappers have to be plain function pointers and so can't capture an
    // object. Just one counter may be alive at a time: a second one would save the first one's
    // wrappers as the real functions, and they would then call themselves without end.
    static inline int made = 0, buffers_freed = 0;
    static inline decltype(epoxy_glGenBuffers) gen_buffers = nullptr;
    static inline decltype(epoxy_glGenVertexArrays) gen_arrays = nullptr;
    static inline decltype(epoxy_glGenTextures) gen_textures = nullptr;
    static inline decltype(epoxy_glCreateProgram) create_program = nullptr;
    static inline decltype(epoxy_glDeleteBuffers) delete_buffers = nullptr;

    GlObjectCounter() {
        // Epoxy's pointers start at stubs that overwrite the pointer on their
        // first call; calling each once first keeps the wrappers in place.
        GLuint name = 0;
        glGenBuffers(1, &name);
        glDeleteBuffers(1, &name);
        glGenVertexArrays(1, &name);
        glDeleteVertexArrays(1, &name);
        glGenTextures(1, &name);
        glDeleteTextures(1, &name);
        glDeleteProgram(glCreateProgram());
        // Clears what an earlier counter left behind, since the totals are static and outlive the
        // object.
        made = buffers_freed = 0;
        // exchange stores the real function and puts the wrapper in its place. The wrapper adds n,
        // not 1, because one call can make several objects.
        gen_buffers = std::exchange(epoxy_glGenBuffers, [](GLsizei n, GLuint* out) { made += n, gen_buffers(n, out); });
        gen_arrays =
            std::exchange(epoxy_glGenVertexArrays, [](GLsizei n, GLuint* out) { made += n, gen_arrays(n, out); });
        gen_textures =
            std::exchange(epoxy_glGenTextures, [](GLsizei n, GLuint* out) { made += n, gen_textures(n, out); });
        create_program = std::exchange(epoxy_glCreateProgram, []() { return ++made, create_program(); });
        delete_buffers = std::exchange(epoxy_glDeleteBuffers,
                                       [](GLsizei n, const GLuint* in) { buffers_freed += n, delete_buffers(n, in); });
    }
    // Puts the real functions back at the end of the scope, also when a failed assertion leaves
    // the test early. The fixture's TearDown thus runs without the wrappers.
    ~GlObjectCounter() {
        epoxy_glGenBuffers = gen_buffers;
        epoxy_glGenVertexArrays = gen_arrays;
        epoxy_glGenTextures = gen_textures;
        epoxy_glCreateProgram = create_program;
        epoxy_glDeleteBuffers = delete_buffers;
    }
};

class RenderSystemGl : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        Window* window = gl_test::gl_window();
        // GL calls act on the context that is current on the thread, so this has to come before
        // the graphics are installed.
        window->make_current();
        size_ = window->drawable_size();
        std::string error;
        ASSERT_TRUE(Graphics::install(*window, error)) << error;
        // The world's screen gets the framebuffer's own size. Without that, world_to_screen_point
        // would answer in other units than the pixels of the captured image.
        w->screen() = {size_.x, size_.y};
    }
    // Runs before the fixture's members are destroyed, so the world with its components outlives
    // the installed graphics.
    void TearDown() override { Graphics::uninstall(); }

    // Starts the graphics frame, lets the world run one frame, which draws, and reads the pixels
    // back. Each call moves the world on by a frame, and stats() read afterwards describes the
    // frame just captured.
    art::Image frame() {
        Graphics::current()->begin_frame();
        w.frames(1);
        return capture_framebuffer(size_);
    }
    // The pixel under a world point, as the main camera says it should land.
    art::Rgba8 pixel_of(const art::Image& img, Vec3 world) {
        const Vec3 s = Camera::main(w.world())->world_to_screen_point(world);
        // Screen points count y from the bottom and image rows count from the top, hence the flip.
        // In an image 720 high, y = 0 is row 719. The point must lie inside the view, and there
        // must be a main camera, whose pointer is used unchecked.
        return img.get(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
    }
    const RenderSystemStats& stats() { return w->system<RenderSystem>().stats(); }

    glm::ivec2 size_{0};
    TestWorld w;
};

}  // namespace

// The same points are looked at with the fog off and then on, so the fog is judged by the change
// it makes and not by an absolute colour. Row 0 at mid-width is sky in both camera checks and
// shows which camera's background was used.
TEST_F(RenderSystemGl, RoadSceneShowsSnowBrightRoadDarkAndFogOnTheDistance) {
    ASSERT_TRUE(w.load(read_scene("road_scene.json")));
    const art::Image clear = frame();
    const art::Rgba8 snow = pixel_of(clear, {-15, 0, 10});
    const art::Rgba8 road = pixel_of(clear, {0, 0.2f, 10});
    const art::Rgba8 far_road = pixel_of(clear, {0, 0.2f, 80});
    EXPECT_GT(luminance(snow), 0.7f);
    EXPECT_LT(luminance(road), 0.35f);
    EXPECT_LT(luminance(far_road), 0.35f);
    EXPECT_EQ(clear.get(size_.x / 2, 0), (art::Rgba8{0, 0, 0, 255})) << "the sky is the main camera's background";
    EXPECT_EQ(stats().cameras, 1);
    EXPECT_EQ(stats().items, 2);

    // Game code switches the fog on through the scene's settings.
    RenderSettings::current(w.world()).fog = true;
    const art::Image foggy = frame();
    EXPECT_GT(luminance(pixel_of(foggy, {0, 0.2f, 80})), luminance(far_road) + 0.3f);
    EXPECT_LT(luminance(pixel_of(foggy, {0, 0.2f, -4})), 0.45f) << "near the camera the fog is thin";

    // Switching cameras by enabling one and disabling the other.
    w.object("Main Camera").get_component<Camera>()->set_enabled(false);
    w.object("Chase Camera").get_component<Camera>()->set_enabled(true);
    EXPECT_EQ(frame().get(size_.x / 2, 0), (art::Rgba8{255, 0, 0, 255}));
}

TEST_F(RenderSystemGl, FiveHundredRenderersOfFewMeshesAndMaterialsBatch) {
    GameObject& cam = w->create_object("Camera");
    cam.set_tag("MainCamera");
    cam.transform().set_position({0, 8, -20});
    cam.transform().set_euler_angles({15, 0, 0});
    cam.add_component<Camera>();
    const Vec3 sizes[] = {Vec3(0.5f), {0.4f, 1, 0.4f}, {1, 0.3f, 0.6f}};
    const Color colours[] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 500; ++i) {
        GameObject& o = w->create_object("Box " + std::to_string(i));
        // Fills a block 25 wide, 5 high and 4 deep. Number 137, for example, has column 12, so x =
        // 0, row 5 % 5 = 0, so y = 0.5, and depth 137 / 125 = 1, so z = 3.
        o.transform().set_position({(i % 25 - 12) * 1.0f, 0.5f + (i / 25 % 5) * 1.0f, i / 125 * 3.0f});
        auto& r = o.add_component<MeshRenderer>();
        r.set_primitive(i % 3 == 2 ? "cylinder" : "box", sizes[i % 3]);
        // A new Material each time round, just as calling code would make one. Three shapes and
        // two colours give six combinations over the 500 boxes, so few draw calls are possible if
        // equal materials are recognised as one.
        Material m;
        m.color = colours[i % 2];
        r.set_material(m);
    }
    frame();
    EXPECT_EQ(stats().items, 500);
    EXPECT_LE(stats().draw_calls(), 50);
    // Items are counted before culling. Drawn and culled instances must add up to all 500, so none
    // is lost or counted twice, and the next check makes sure that more than half were really
    // drawn.
    EXPECT_EQ(stats().renderer.instances + stats().renderer.culled, 500);
    EXPECT_GT(stats().renderer.instances, 250);
}

TEST_F(RenderSystemGl, SpritesDrawBySortingOrderBeforeDistance) {
    GameObject& hud = w->create_object("HUD Camera");
    hud.transform().set_position({0, 0, -10});
    auto& cam = hud.add_component<Camera>();
    cam.orthographic = true;
    cam.orthographic_size = 5;  // 10 units over the window's height
    cam.background = {0, 0, 0, 1};
    auto sprite = [&](const char* name, Vec3 at, Vec2 size, Color c, int order) {
        GameObject& o = w->create_object(name);
        o.transform().set_position(at);
        auto& s = o.add_component<SpriteRenderer>();
        s.set_size(size);
        s.set_color(c);
        s.sorting_order = order;
    };
    // The camera looks along +z from -10, so red at z = 5 is behind blue at z = 0. By distance
    // blue would cover it, but order 1 against 0 puts red on top.
    sprite("Far Red", {0, 0, 5}, {2, 2}, {1, 0, 0, 1}, 1);
    sprite("Near Blue", {0, 0, 0}, {4, 4}, {0, 0, 1, 1}, 0);
    const art::Image img = frame();
    const float px_per_unit = size_.y / 10.0f;
    // Samples along the middle row. Red reaches 1 unit from the centre and blue 2, so 0 lands on
    // red, 1.5 on blue alone and 2.5 on the background.
    auto at = [&](float units_right) { return img.get(size_.x / 2 + static_cast<int>(units_right * px_per_unit), size_.y / 2); };
    EXPECT_EQ(at(0), (art::Rgba8{255, 0, 0, 255})) << "the higher sorting order is on top though further away";
    EXPECT_EQ(at(1.5f), (art::Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(at(2.5f), (art::Rgba8{0, 0, 0, 255}));
}

// Warms up for 90 frames, then checks three things in turn: no GL objects made over 30 more
// frames, no heap allocation in one frame's drawing, and the ribbon's buffers freed when it goes.
// The ribbon changes each frame, so the reuse of buffers is tested with data that really has to be
// uploaded again.
TEST_F(RenderSystemGl, WarmFramesMakeNoGlObjectsAndAllocateNothing) {
    ASSERT_TRUE(w.load(read_scene("road_scene.json")));
    RenderSettings::current(w.world()).fog = true;
    // A ribbon rebuilt from code every frame, in world coordinates.
    GameObject& trail = w->create_object("Trail");
    auto& ribbon = trail.add_component<MeshRenderer>();
    ribbon.world_space = true;
    ribbon.material().transparent = true;
    ribbon.material().vertex_colors = true;
    MeshData& strip = ribbon.mesh();
    for (int i = 0; i < 40; ++i) {
        strip.add_vertex({-1, 0.3f, i * 0.5f}, {0, 1, 0}, {i / 40.0f, 0});
        strip.add_vertex({1, 0.3f, i * 0.5f}, {0, 1, 0}, {i / 40.0f, 1});
        if (i > 0) {
            // Row i owns vertices 2i and 2i + 1, and two triangles join it to the row before. For
            // i = 1 the indices are 0, 1, 2 and 3, 2, 1. Row 0 has nothing to join, so 40 rows
            // give 39 quads.
            const uint32_t v = 2 * i;
            strip.indices.insert(strip.indices.end(), {v - 2, v - 1, v, v + 1, v, v - 1});
        }
    }
    // Moves the points without adding any, so the mesh keeps its size and buffers that are already
    // big enough will do. Going through mesh() each time is what marks the mesh as changed.
    auto rebuild = [&](int frame_no) {
        MeshData& m = ribbon.mesh();
        for (size_t k = 0; k < m.positions.size(); ++k) m.positions[k].x = (k % 2 ? 1.0f : -1.0f) + 0.01f * frame_no;
        ribbon.material().set_color("_TintColor", {1, 1, 1, 1.0f - 0.001f * frame_no});
    };
    auto& sign = w->create_object("Sign").add_component<SpriteRenderer>();
    sign.set_sprite("icon_star");
    sign.transform().set_position({2, 2, 4});
    auto& spray = w->create_object("Spray").add_component<ParticleSystem>();
    spray.transform().set_position({0, 1, 5});
    spray.rate = 100;

    for (int i = 0; i < 90; ++i) {  // fills the emitter, caches and buffers
        rebuild(i);
        frame();
    }
    RenderSystem& system = w->system<RenderSystem>();
    EXPECT_GT(stats().renderer.particles, 0);
    // Two from the road scene plus the ribbon and the sign. Particles have their own count and are
    // not items.
    EXPECT_EQ(stats().items, 4);
    {
        GlObjectCounter counter;
        for (int i = 90; i < 120; ++i) {
            rebuild(i);
            frame();
        }
        EXPECT_EQ(GlObjectCounter::made, 0) << "GL objects made in warm frames";

        testing_support::start_counting_allocations();
        ::operator delete(::operator new(sizeof(int)));  // unlike a new-expression, clang may not drop it
        // Tests the counter itself with one known allocation. A counter that wasn't hooked in
        // would report 0 and let the real check below pass for nothing.
        ASSERT_EQ(testing_support::stop_counting_allocations(), 1) << "the counter must see allocations";
        // Done before counting starts, so that what the game code's own edits allocate is not
        // charged to the drawing.
        rebuild(120);
        testing_support::start_counting_allocations();
        // Update and render are called directly and not through frame(), which would also run the
        // rest of the world's frame and build an image from the pixels.
        system.frame_update(1.0f / 60);
        system.render();
        EXPECT_EQ(testing_support::stop_counting_allocations(), 0) << "heap allocations in a warm frame's drawing";

        // A renderer that goes frees the GPU copy of its own mesh.
        w->destroy(trail);
        w.frames(1);
        // The total runs from the counter's start, so exactly 2 also says that the 30 warm frames
        // freed no buffer.
        EXPECT_EQ(GlObjectCounter::buffers_freed, 2) << "vertex and index buffer of the ribbon";
    }
}

TEST_F(RenderSystemGl, FarSpheresAreDrawnWithFewerTriangles) {
    GameObject& cam = w->create_object("Camera");
    cam.set_tag("MainCamera");
    cam.add_component<Camera>();
    GameObject& crown = w->create_object("Tree Crown");
    auto& r = crown.add_component<MeshRenderer>();
    r.set_primitive("sphere", Vec3(3));
    // Reads the triangle count after the frame has been drawn, since the numbers belong to the
    // last frame. The sphere is the one thing drawn, so the total is its own.
    auto triangles_at = [&](float distance) {
        crown.transform().set_position({0, 0, distance});
        frame();
        return stats().renderer.triangles;
    };
    const long near = triangles_at(4), middle = triangles_at(15), far = triangles_at(300);
    // Up close the full mesh is expected: size 3 is a radius of 1.5. Further away the counts are
    // compared with each other, so the levels of detail can be tuned without touching this test.
    EXPECT_EQ(near, static_cast<long>(MeshData::sphere(1.5f, 12, 24).indices.size() / 3));
    EXPECT_LT(middle, near / 2);
    EXPECT_LT(far, middle);
    EXPECT_GT(far, 0) << "still drawn";
}
