// Lights, render settings and what the render system gathers for a frame,
// without a window.
#include <gtest/gtest.h>

#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

// One scene holds a rival or disabled twin for what the frame has to choose: two lights and two
// cameras. collect() does the choosing, and lighting(), items() and views() show its result until
// the next call.
TEST(Lighting, TheFrameGathersLightFogCamerasAndRenderers) {
    TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [
      {"name": "Sun", "rotation": [90, 0, 0], "components": [{"class": "Light", "intensity": 0.7,
                                                                 "color": [1, 0.9, 0.8]}]},
      {"name": "Moon", "components": [{"class": "Light", "intensity": 3}]},
      {"name": "Settings", "components": [{"class": "RenderSettings", "fog": true, "fog_mode": "linear",
                                           "fog_start": 10, "fog_end": 50, "ambient_light": [0.1, 0.2, 0.3]}]},
      {"name": "Main Camera", "components": [{"class": "Camera"}]},
      {"name": "Spare Camera", "components": [{"class": "Camera", "enabled": false}]},
      {"name": "Ground", "components": [{"class": "MeshRenderer", "mesh": "plane", "size": [10, 0, 10]}]},
      {"name": "Sign", "components": [{"class": "SpriteRenderer", "sprite": "icon_star"}]}
    ]})"));
    RenderSystem& system = w->system<RenderSystem>();
    system.collect({800, 600});
    const SceneLighting& l = system.lighting();
    EXPECT_NEAR(l.light.direction.y, -1, 1e-5f) << "shines along the Sun's forward, straight down";
    // The Sun is picked because it comes first in the scene, not for its strength: the Moon's
    // intensity is 3.
    EXPECT_FLOAT_EQ(l.light.intensity, 0.7f);
    // The scene gives three numbers, so alpha is filled in as 1.
    EXPECT_EQ(l.ambient, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_TRUE(l.fog.enabled);
    EXPECT_EQ(l.fog.mode, FogMode::linear);
    EXPECT_FLOAT_EQ(l.fog.end, 50);
    // The two items are the ground's mesh and the sign's sprite. The single view is the main
    // camera's, as the spare one is disabled.
    EXPECT_EQ(system.items().size(), 2u);
    EXPECT_EQ(system.views().size(), 1u);

    // Code switches the fog off and the sun out; the next frame sees it.
    RenderSettings::current(w.world()).fog = false;
    // With the Sun's object inactive the Moon is next in line, so the intensity goes from 0.7 to 3
    // after another collect().
    w.object("Sun").set_active(false);
    system.collect({800, 600});
    EXPECT_FALSE(system.lighting().fog.enabled);
    EXPECT_FLOAT_EQ(system.lighting().light.intensity, 3);
    w.object("Moon").get_component<Light>()->set_enabled(false);
    system.collect({800, 600});
    EXPECT_FLOAT_EQ(system.lighting().light.intensity, 0) << "no light: ambient only";
}

TEST(Lighting, CurrentSettingsAreMadeWhenTheSceneHasNone) {
    TestWorld w;
    RenderSettings& made = RenderSettings::current(w.world());
    EXPECT_EQ(made.game_object().name(), "RenderSettings");
    // Compared by address: a second call has to find the settings made by the first, or changes
    // made through one reference would be lost to the next caller.
    EXPECT_EQ(&RenderSettings::current(w.world()), &made);
    // What the fog effect of the game sets when it starts.
    made.ambient_light = {0.8f, 0.85f, 0, 1};
    made.fog_density = 0.03f;
    made.fog_color = {0.8f, 0.85f, 0, 1};
    made.fog = true;
    // The world has no camera or light, yet the fog settings must still reach the frame.
    w->system<RenderSystem>().collect({800, 600});
    EXPECT_TRUE(w->system<RenderSystem>().lighting().fog.enabled);
    EXPECT_FLOAT_EQ(w->system<RenderSystem>().lighting().fog.density, 0.03f);
}

TEST(Lighting, BadModesAreReportedAndKept) {
    TestWorld w;
    // The load itself must succeed: an unknown mode is a logged complaint, not a failed scene.
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "S", "components": [
      {"class": "RenderSettings", "fog_mode": "exp"}, {"class": "Light", "type": "point"}]}]})"));
    // The refused "exp" leaves the default in place, squared exponential fog.
    EXPECT_EQ(w.object("S").get_component<RenderSettings>()->fog_mode, FogMode::exponential_squared);
    EXPECT_TRUE(w.logged("RenderSettings on 'S': fog_mode 'exp' is not linear or exp2"));
    EXPECT_TRUE(w.logged("Light on 'S': type 'point' is not drawn"));
}
