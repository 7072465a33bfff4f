// Draws small scenes into a real GL window (a private Xvfb when there is no
// display) and reads the pixels back.
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/gtc/matrix_transform.hpp>
#include <unistd.h>

#include "support/alloc_counter.h"
#include "gl_test_env.h"
#include "platform/core/log.h"
#include "platform/render/camera_math.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/ui_batch.h"

using namespace engine;

namespace {

// Rec. 709 weights applied to the stored 8-bit values without decoding gamma; alpha is ignored.
// The result runs from 0 to 1.
float luminance(art::Rgba8 p) { return (0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b) / 255.0f; }

// The window is shared by the process, while each test gets its own renderer and UI batch. `ui_`
// is declared after `renderer_`, so it is destroyed first; it is built from the renderer's
// textures.
class RenderGl : public ::testing::Test {
protected:
    void SetUp() override {
        // On a skip this returns from SetUp and gtest does not run the test body, so the tests can
        // use `window_` without a null check.
        REQUIRE_GL();
        window_ = gl_test::gl_window();
        window_->make_current();
        size_ = window_->drawable_size();
        std::string error;
        renderer_ = Renderer::create(error);
        ASSERT_TRUE(renderer_) << error;
        ui_ = UiBatch::create(renderer_->textures(), error);
        ASSERT_TRUE(ui_) << error;

        lens_.position = {0, 3, -10};
        lens_.rotation = euler_degrees({12, 0, 0});  // looking down the road
        lens_.screen_size = Vec2(size_);
        lens_.far_plane = 500;

        snow_.texture = "snow";
        snow_.tiling = {20, 20};
        road_.texture = "road";
        road_.tiling = {1, 20};
        lighting_.light.direction = {0.2f, -1, 0.3f};
        lighting_.ambient = {0.4f, 0.4f, 0.45f, 1};
        lighting_.fog.color = {0.8f, 0.85f, 0.9f, 1};
        lighting_.fog.density = 0.02f;
    }

    // Takes the lens as a parameter so that tests can draw from a changed copy of `lens_`.
    // Clearing to black makes untouched pixels exactly 0.
    CameraView view_of(const CameraMath& lens) const {
        CameraView v;
        v.view = lens.view();
        v.projection = lens.projection();
        v.viewport = lens.viewport;
        v.clear_color = {0, 0, 0, 1};
        return v;
    }

    // The box is 0.2 high and raised by 0.1, so its top lies at y = 0.2, the height at which the
    // tests sample the road. `items_` points at the fixture's meshes and materials, which outlive
    // the draw.
    void draw_road_scene(bool fog) {
        items_ = {{&ground_, 0, &snow_, Mat4(1)},
                  {&road_box_, 0, &road_, glm::translate(Mat4(1), Vec3(0, 0.1f, 0))}};
        lighting_.fog.enabled = fog;
        renderer_->begin_frame(size_);
        renderer_->render_camera(view_of(lens_), items_, lighting_);
    }

    // The pixel under a world point, as camera_math says it should land.
    art::Rgba8 pixel_of(const art::Image& img, Vec3 world) const {
        // Uses `lens_`, so it fits only images drawn from it. Screen y counts up from the bottom
        // and image rows down from the top: with 240 rows, y = 0 is row 239. The point has to be
        // in view, or the index leaves the image.
        const Vec3 s = lens_.world_to_screen(world);
        return img.get(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
    }

    art::Image grab() const { return capture_framebuffer(size_); }

    Window* window_ = nullptr;
    glm::ivec2 size_{0};
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<UiBatch> ui_;
    CameraMath lens_;
    MeshData ground_ = MeshData::plane(400, 400);
    MeshData road_box_ = MeshData::box({6, 0.2f, 400});
    Material snow_, road_;
    SceneLighting lighting_;
    std::vector<DrawItem> items_;
};

TEST_F(RenderGl, SnowIsBrightRoadIsDarkAndFogLightensTheDistance) {
    draw_road_scene(false);
    const art::Image clear = grab();
    const art::Rgba8 snow = pixel_of(clear, {-15, 0, 10});
    const art::Rgba8 road = pixel_of(clear, {0, 0.2f, 10});
    const art::Rgba8 far_road = pixel_of(clear, {0, 0.2f, 80});
    EXPECT_GT(luminance(snow), 0.75f);
    EXPECT_GE(snow.b, snow.r);
    EXPECT_LT(luminance(road), 0.35f);
    EXPECT_LT(luminance(far_road), 0.35f);

    draw_road_scene(true);
    const art::Image foggy = grab();
    // The point is about 90 from the camera: times density 0.02 that is 1.8, enough for fog to
    // cover most of the road's colour. At z = -4 the distance is about 6.6 and the product only
    // 0.13.
    EXPECT_GT(luminance(pixel_of(foggy, {0, 0.2f, 80})), luminance(far_road) + 0.3f);
    // Near the camera the fog is thin.
    EXPECT_LT(luminance(pixel_of(foggy, {0, 0.2f, -4})), 0.45f);

    lighting_.fog.mode = FogMode::linear;
    lighting_.fog.start = 200;
    lighting_.fog.end = 400;
    draw_road_scene(true);
    EXPECT_LT(luminance(pixel_of(grab(), {0, 0.2f, 80})), 0.35f) << "linear fog starts beyond the point";
}

TEST_F(RenderGl, TextLabelIsDrawnOverTheScene) {
    auto font = Font::load_default(true);
    draw_road_scene(false);
    const art::Image before = grab();
    // The same scene is drawn again under the text, so differences from `before` can only come
    // from the UI.
    draw_road_scene(false);
    ui_->begin(Vec2(size_));
    ui_->text(*font, "SNOW", {20, 20}, 40, {1, 0, 0, 1});
    ui_->rect({10, 10, 4, 4}, {1, 1, 0, 1});  // shares the font's texture: no extra draw call
    ui_->end();
    EXPECT_EQ(ui_->draw_calls(), 1);
    const art::Image after = grab();
    int changed = 0, outside = 0;
    const float width = font->measure_width("SNOW", 40), height = font->line_height(40);
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            const art::Rgba8 a = before.get(x, y), b = after.get(x, y);
            // Summing the three channels and asking for more than 60 ignores tiny rounding
            // differences. The label's box below gets a margin of 2 pixels.
            const bool differs = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
            const bool in_label = x >= 18 && x <= 22 + width && y >= 18 && y <= 22 + height;
            const bool in_dot = x >= 10 && x < 14 && y >= 10 && y < 14;
            if (differs && in_label) ++changed;
            if (differs && !in_label && !in_dot) ++outside;
        }
    }
    EXPECT_GT(changed, 150);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(after.get(11, 11).r, 255);
    EXPECT_EQ(after.get(11, 11).b, 0);
}

TEST_F(RenderGl, UiClipsOnTheCpuAndTintsIcons) {
    renderer_->begin_frame(size_);
    renderer_->render_camera(view_of(lens_), {}, lighting_);  // black
    ui_->begin(Vec2(size_));
    // The two clips leave x and y from 100 to 140, so of the full-screen rectangle (139,139) is
    // white while (141,120) and (120,99) stay black.
    ui_->push_clip({100, 100, 50, 50});
    ui_->push_clip({0, 0, 140, 140});  // nested clips intersect
    ui_->rect({0, 0, 320, 240}, {1, 1, 1, 1});
    ui_->pop_clip();
    ui_->pop_clip();
    ui_->image({200, 20, 64, 64}, "icon_play", {0, 1, 0, 1});
    ui_->end();
    EXPECT_EQ(ui_->draw_calls(), 2);  // the white texture, then the icon
    const art::Image img = grab();
    const art::Rgba8 white{255, 255, 255, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(img.get(120, 120), white);
    EXPECT_EQ(img.get(139, 139), white);
    EXPECT_EQ(img.get(141, 120), black);
    EXPECT_EQ(img.get(120, 99), black);
    // The icon's centre, 200 + 32 and 20 + 32, where the tint leaves green alone.
    EXPECT_EQ(img.get(232, 52), (art::Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(img.get(201, 21), black);  // the icon's transparent corner
}

TEST_F(RenderGl, FiveHundredBoxesOfTwoMaterialsBatch) {
    const MeshData box = MeshData::box(Vec3(0.5f));
    Material red, blue;
    red.color = {1, 0, 0, 1};
    blue.color = {0, 0, 1, 1};
    items_.clear();
    for (int i = 0; i < 500; ++i) {
        // Integer division lays out 25 columns, 5 rows and 4 layers: i = 499 gives column 24, row
        // 4, layer 3, so the box sits at (12, 4.5, 19).
        const Vec3 at{(i % 25 - 12) * 1.0f, 0.5f + (i / 25 % 5) * 1.0f, 10.0f + i / 125 * 3.0f};
        // The materials alternate, so drawing in list order would switch material at each box;
        // staying within 50 draw calls takes grouping by material.
        items_.push_back({&box, 0, i % 2 ? &red : &blue, glm::translate(Mat4(1), at)});
    }
    renderer_->begin_frame(size_);
    renderer_->render_camera(view_of(lens_), items_, lighting_);
    const RenderStats& stats = renderer_->stats();
    EXPECT_LE(stats.draw_calls, 50);
    EXPECT_EQ(stats.instances + stats.culled, 500);
    EXPECT_GT(stats.instances, 250);
    EXPECT_EQ(stats.triangles, 12L * stats.instances);
}

TEST_F(RenderGl, FrameAllocatesNothingOnceWarm) {
    auto font = Font::load_default();
    ParticleEmitter sparks;
    sparks.position = {0, 1, 5};
    const ParticleEmitter* emitters[] = {&sparks};
    Material glass;
    glass.transparent = true;
    glass.color = {1, 1, 1, 0.5f};
    glass.colors["_TintColor"] = {0.5f, 1, 1, 1};
    const MeshData cube = MeshData::box(Vec3(1));
    // One whole frame: particles step, the scene is drawn, then the UI on top. After the first run
    // `items_` has room for three items, so assigning to it again needs no allocation.
    auto frame = [&] {
        items_ = {{&ground_, 0, &snow_, Mat4(1)},
                  {&road_box_, 0, &road_, Mat4(1)},
                  {&cube, 0, &glass, glm::translate(Mat4(1), Vec3(0, 1, 3))}};
        sparks.update(1.0f / 60);
        renderer_->begin_frame(size_);
        const CameraView views[] = {view_of(lens_)};
        renderer_->render(views, items_, lighting_, emitters);
        ui_->begin(Vec2(size_));
        ui_->rect({0, 0, 50, 20}, {0, 0, 0, 0.5f});
        ui_->text(*font, "Score 1234", {4, 2}, 16, {1, 1, 1, 1});
        ui_->image({60, 0, 32, 32}, "icon_pause");
        ui_->end();
    };
    for (int i = 0; i < 120; ++i) frame();  // fills the emitter, caches and buffers
    items_.reserve(8);
    // Counts one known allocation first: if the counter were not hooked in, the zero below would
    // pass without proving anything.
    testing_support::start_counting_allocations();
    ::operator delete(::operator new(sizeof(int)));  // unlike a new-expression, clang may not drop it
    ASSERT_EQ(testing_support::stop_counting_allocations(), 1) << "the counter must see allocations";
    testing_support::start_counting_allocations();
    frame();
    EXPECT_EQ(testing_support::stop_counting_allocations(), 0);
    EXPECT_GT(renderer_->stats().particles, 0);
}

TEST_F(RenderGl, WindingCullingAndMirroring) {
    // A one-sided floor plane seen from above is drawn, from below it is not.
    const MeshData floor = MeshData::plane(10, 10);
    Material red;
    red.color = {1, 0, 0, 1};
    red.unlit = true;
    // Draws the floor alone and returns the middle pixel. With an unlit red material its red is
    // exactly 255 when the floor is drawn and the clear colour's 0 when it is culled.
    auto centre_after = [&](Vec3 eye, Vec3 euler, const Mat4& model, const Material& m) {
        CameraMath lens = lens_;
        lens.position = eye;
        lens.rotation = euler_degrees(euler);
        items_ = {{&floor, 0, &m, model}};
        renderer_->begin_frame(size_);
        renderer_->render_camera(view_of(lens), items_, lighting_);
        return grab().get(size_.x / 2, size_.y / 2);
    };
    EXPECT_EQ(centre_after({0, 5, 0}, {90, 0, 0}, Mat4(1), red).r, 255);
    EXPECT_EQ(centre_after({0, -5, 0}, {-90, 0, 0}, Mat4(1), red).r, 0);
    // Scaling x by -1 reverses the triangles' winding on screen, so the renderer has to allow for
    // it or it would cull the side that faces the camera.
    const Mat4 mirrored = glm::scale(Mat4(1), Vec3(-1, 1, 1));
    EXPECT_EQ(centre_after({0, 5, 0}, {90, 0, 0}, mirrored, red).r, 255) << "a mirrored model lost its faces";
    Material both = red;
    both.double_sided = true;
    EXPECT_EQ(centre_after({0, -5, 0}, {-90, 0, 0}, Mat4(1), both).r, 255);
}

TEST_F(RenderGl, TransparentItemsBlendFarToNear) {
    const MeshData quad = MeshData::box({4, 4, 0.01f});
    Material red, blue;
    red.color = {1, 0, 0, 0.5f};
    blue.color = {0, 0, 1, 0.5f};
    red.transparent = blue.transparent = true;
    red.unlit = blue.unlit = true;
    CameraMath lens = lens_;
    lens.position = {0, 0, -10};
    lens.rotation = kIdentity;
    // Near blue listed first; the renderer must still draw far red first.
    items_ = {{&quad, 0, &blue, glm::translate(Mat4(1), Vec3(0, 0, 0))},
              {&quad, 0, &red, glm::translate(Mat4(1), Vec3(0, 0, 5))}};
    renderer_->begin_frame(size_);
    renderer_->render_camera(view_of(lens), items_, lighting_);
    // Red first gives 128 over black, then half of that remains under 128 blue: about 64 red to
    // 128 blue, a gap of 64. In the wrong order the two swap and the check fails.
    const art::Rgba8 p = grab().get(size_.x / 2, size_.y / 2);
    EXPECT_GT(p.b, p.r + 40) << int(p.r) << " " << int(p.b);
}

TEST_F(RenderGl, CamerasDrawInDepthOrderIntoTheirViewports) {
    CameraView left = view_of(lens_), right = view_of(lens_);
    left.clear_color = {0, 1, 0, 1};
    right.clear_color = {0, 0, 1, 1};
    right.viewport = {0.5f, 0, 0.5f, 1};
    right.depth = 1;
    const CameraView cameras[] = {right, left};  // out of order on purpose
    renderer_->begin_frame(size_);
    renderer_->render(cameras, {}, lighting_);
    const art::Image img = grab();
    // `right` covers x from 160 to 319 of 320. glClear ignores the viewport but obeys the scissor
    // box, so green at x = 10 also shows that the later blue clear stayed within its half.
    EXPECT_EQ(img.get(10, size_.y / 2), (art::Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(img.get(size_.x - 10, size_.y / 2), (art::Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(renderer_->stats().cameras, 2);
}

TEST_F(RenderGl, EditedMeshesAndMissingTexturesShowUp) {
    MeshData floor = MeshData::plane(10, 10);
    for (Color& c : floor.colors) c = {0, 1, 0, 1};
    Material painted;
    painted.unlit = true;
    painted.vertex_colors = true;
    CameraMath lens = lens_;
    lens.position = {0, 5, 0};
    lens.rotation = euler_degrees({90, 0, 0});
    auto centre = [&](const Material& m) {
        items_ = {{&floor, 0, &m, Mat4(1)}};
        renderer_->begin_frame(size_);
        renderer_->render_camera(view_of(lens), items_, lighting_);
        return grab().get(size_.x / 2, size_.y / 2);
    };
    EXPECT_EQ(centre(painted).g, 255);
    for (Color& c : floor.colors) c = {1, 1, 0, 1};
    // Gives the mesh a new revision, the sign that its uploaded data is stale; without this call
    // the floor could stay green.
    floor.mark_changed();
    EXPECT_EQ(centre(painted).r, 255) << "the edit was not uploaded";

    std::vector<std::string> warnings;
    const int sink = Log::add_sink([&](LogLevel level, std::string_view s) {
        if (level == LogLevel::warning) warnings.emplace_back(s);
    });
    Material lost;
    lost.unlit = true;
    lost.texture = "no_such_texture";
    // Drawn twice to show that a missing texture is reported once, not on each frame; magenta
    // stands in for it.
    const art::Rgba8 first = centre(lost);
    centre(lost);
    // Comes before the checks because a failing ASSERT returns at once and would leave the sink
    // with a reference to a dead vector.
    Log::remove_sink(sink);
    EXPECT_EQ(first, (art::Rgba8{255, 0, 255, 255}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("no_such_texture"), std::string::npos);

    // The renderer also draws meshes it owns by id.
    const MeshId id = renderer_->add_mesh(floor);
    // The floor's vertices are still yellow; full blue shows that vertex colours are ignored when
    // the material does not ask for them.
    Material plain;
    plain.unlit = true;
    plain.color = {0, 0, 1, 1};
    items_ = {{nullptr, id, &plain, Mat4(1)}};
    renderer_->begin_frame(size_);
    renderer_->render_camera(view_of(lens), items_, lighting_);
    EXPECT_EQ(grab().get(size_.x / 2, size_.y / 2).b, 255);
    renderer_->remove_mesh(id);
}

TEST_F(RenderGl, ScreenshotMatchesTheFramebuffer) {
    draw_road_scene(false);
    const art::Image shot = grab();
    const auto path =
        std::filesystem::temp_directory_path() / ("snowplow_shot_" + std::to_string(::getpid()) + ".png");
    std::string error;
    // Reads the framebuffer again, so nothing may be drawn after `grab()`. PNG is lossless, which
    // allows the exact comparison below.
    ASSERT_TRUE(save_screenshot(path.string(), size_, error)) << error;
    art::Image back;
    ASSERT_TRUE(art::Image::load(path.string(), back, error)) << error;
    std::filesystem::remove(path);
    EXPECT_EQ(back.rgba, shot.rgba);
    // The sky (clear colour) is at the top of the picture.
    EXPECT_EQ(shot.get(size_.x / 2, 0), (art::Rgba8{0, 0, 0, 255}));
    EXPECT_GT(luminance(pixel_of(shot, {-15, 0, 10})), 0.5f);
    EXPECT_FALSE(save_screenshot("/nonexistent/dir/shot.png", size_, error));
    EXPECT_NE(error.find("shot.png"), std::string::npos);
}

}  // namespace

TEST_F(RenderGl, TheContextIsTheApiAskedFor) {
    // ctest runs these checks twice: on desktop OpenGL and with SNOWPLOW_GL=es.
    const GlApi asked = gl_api_from_environment();
    // When neither API was asked for, only the last check applies: the shader dialect has to match
    // the context the window got.
    if (asked == GlApi::es) {
        EXPECT_TRUE(window_->is_es());
    } else if (asked == GlApi::desktop) {
        EXPECT_FALSE(window_->is_es());
    }
    EXPECT_EQ(current_glsl_dialect() == GlslDialect::es_300, window_->is_es());
}
