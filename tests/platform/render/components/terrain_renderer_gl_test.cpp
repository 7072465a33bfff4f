// The terrain drawn through a real window (a private Xvfb when there is no
// display), on desktop GL and, under gles.render, on OpenGL ES 3.0: the
// weight map picks the texture per cell, writes show on the next frame, and
// the light follows the height map's slopes.
#include <gtest/gtest.h>

#include "../gl_test_env.h"
#include "platform/physics/terrain.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/screenshot.h"
#include "platform/render/terrain_renderer.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

float luminance(art::Rgba8 p) { return (0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b) / 255.0f; }

// Looking straight down on a 40 m terrain of snow (layer 0) and paving (layer
// 1), lit from straight above; the background is black.
class RenderSystemGlTerrain : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        Window* window = gl_test::gl_window();
        window->make_current();
        size_ = window->drawable_size();
        std::string error;
        ASSERT_TRUE(Graphics::install(*window, error)) << error;
        w->screen() = {size_.x, size_.y};
        ASSERT_TRUE(w.load(R"({"objects": [
          {"name": "Main Camera", "tag": "MainCamera", "position": [0, 40, 0], "rotation": [90, 0, 0],
           "components": [{"class": "Camera", "far_clip": 200, "background": [0, 0, 0]}]},
          {"name": "Sun", "rotation": [90, 0, 0], "components": [{"class": "Light", "intensity": 0.6}]},
          {"name": "Render Settings", "components": [{"class": "RenderSettings", "ambient_light": [0.3, 0.3, 0.3]}]},
          {"name": "Garden", "position": [-20, 0, -20], "components": [
            {"class": "Terrain", "size": [40, 40, 40], "heightmap_resolution": 41, "alphamap_resolution": 8, "alpha_layers": 2,
             "layers": [{"texture": "snow", "tile_size": [4, 4]}, {"texture": "paving", "tile_size": [4, 4]}]},
            {"class": "TerrainRenderer"}]}]})"));
        terrain = w.object("Garden").get_component<Terrain>();
    }
    void TearDown() override { Graphics::uninstall(); }

    art::Image frame() {
        Graphics::current()->begin_frame();
        w.frames(1);
        return capture_framebuffer(size_);
    }
    float lum_at(const art::Image& img, Vec3 world) {
        const Vec3 s = Camera::main(w.world())->world_to_screen_point(world);
        return luminance(img.get(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y)));
    }

    glm::ivec2 size_{0};
    TestWorld w;
    Terrain* terrain = nullptr;
};

}  // namespace

TEST_F(RenderSystemGlTerrain, WeightsPickTheTexturePerCellAndWritesShowNextFrame) {
    const art::Image snow = frame();
    EXPECT_GT(lum_at(snow, {-12.5f, 0, 12.5f}), 0.6f);
    EXPECT_GT(lum_at(snow, {7.5f, 0, -7.5f}), 0.6f);
    EXPECT_LT(lum_at(snow, {0, 0, 30}), 0.02f) << "past the terrain: background";

    AlphaBlock paved(2, 2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) paved.at(r, c, 1) = 1;
    terrain->set_alphamaps(5, 1, paved);  // cells 5..6 along x, 1..2 along z: x 5..15 m, z -15..-5 m
    const art::Image painted = frame();
    EXPECT_LT(lum_at(painted, {10, 0, -10}), 0.4f) << "paving is dark";
    EXPECT_GT(lum_at(painted, {-12.5f, 0, 12.5f}), 0.6f) << "the rest is still snow";

    w.object("Garden").get_component<TerrainRenderer>()->set_enabled(false);
    EXPECT_LT(lum_at(frame(), {-12.5f, 0, 12.5f}), 0.02f) << "a disabled renderer draws nothing";
}

TEST_F(RenderSystemGlTerrain, SlopesFacingAwayFromTheLightAreDarker) {
    const float flat = lum_at(frame(), {-12, 0, 12});
    // A 45 degree ramp up along x over the terrain's west half.
    HeightBlock ramp(41, 41);
    for (int z = 0; z < 41; ++z)
        for (int x = 0; x < 41; ++x) ramp.at(z, x) = std::min(x, 20) / 40.0f;
    terrain->set_heights(0, 0, ramp);
    const float sloped = lum_at(frame(), {-12, 8, 12});  // the ramp is 8 m up there
    EXPECT_LT(sloped, flat - 0.08f);
    EXPECT_GT(sloped, 0.3f);
}
