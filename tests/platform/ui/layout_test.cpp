// Where widgets land on real screens: the 800 x 480 design screen mapped by
// the canvas, anchors, pivots, stretched margins and scaled parents.
#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

const char* kLayoutScene = R"({"objects": [
  {"name": "HUD", "components": [{"class": "Canvas"}], "children": [
    {"name": "Pause", "components": [{"class": "UiRect", "anchor_min": [1, 1], "anchor_max": [1, 1],
      "pivot": [1, 1], "position": [-10, -10], "size": [80, 80]}]},
    {"name": "Panel", "components": [{"class": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1],
      "size": [-40, -40]}],
     "children": [
      {"name": "Title", "components": [{"class": "UiRect", "position": [0, 50], "size": [200, 100]}]},
      {"name": "Plain", "children": [
        {"name": "Corner", "components": [{"class": "UiRect", "anchor_min": [0, 0], "anchor_max": [0, 0],
          "pivot": [0, 0], "size": [10, 10]}]}]}]},
    {"name": "Bar", "scale": [0.5, 1, 1], "components": [{"class": "UiRect", "anchor_min": [0, 1],
      "anchor_max": [0, 1], "pivot": [0, 1], "position": [100, -20], "size": [200, 20]}],
     "children": [{"name": "Cap", "components": [{"class": "UiRect", "anchor_min": [1, 0.5],
      "anchor_max": [1, 0.5], "pivot": [0, 0.5], "size": [20, 20]}]}]}
  ]}
]})";

struct ScreenCase {
    int width, height;
    float scale;
    Rect pause, panel, title;  // screen pixels, bottom-left origin
};

void expect_rect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 0.01f);
    EXPECT_NEAR(got.y, want.y, 0.01f);
    EXPECT_NEAR(got.w, want.w, 0.01f);
    EXPECT_NEAR(got.h, want.h, 0.01f);
}

class Layout : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(w.load(kLayoutScene)); }
    Rect rect(std::string_view path) { return w.object(path).get_component<UiRect>()->screen_rect(); }
    TestWorld w;
};

}  // namespace

TEST_F(Layout, DesignScreenMapsOntoRealScreens) {
    const ScreenCase cases[] = {
        // The design screen itself: design pixels are real pixels.
        {800, 480, 1.0f, {710, 390, 80, 80}, {20, 20, 760, 440}, {300, 240, 200, 100}},
        // Wider than 16:10: the height rules (2.25), the corner button hugs the corner.
        {1920, 1080, 2.25f, {1717.5f, 877.5f, 180, 180}, {45, 45, 1830, 990}, {735, 540, 450, 225}},
        {1280, 720, 1.5f, {1145, 585, 120, 120}, {30, 30, 1220, 660}, {490, 360, 300, 150}},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        w->screen() = {c.width, c.height};
        EXPECT_FLOAT_EQ(w.object("HUD").get_component<Canvas>()->scale_factor(), c.scale);
        expect_rect(rect("HUD/Pause"), c.pause);
        expect_rect(rect("HUD/Panel"), c.panel);
        expect_rect(rect("HUD/Panel/Title"), c.title);
    }
}

TEST_F(Layout, GuiRectCountsFromTheTop) {
    w->screen() = {800, 480};
    auto* pause = w.object("HUD/Pause").get_component<UiRect>();
    expect_rect(pause->gui_rect(), {710, 10, 80, 80});
    expect_rect(UiRect::to_screen(pause->gui_rect(), 480), pause->screen_rect());
}

TEST_F(Layout, ObjectsWithoutALayoutFillTheirParent) {
    w->screen() = {800, 480};
    expect_rect(rect("HUD/Panel/Plain/Corner"), {20, 20, 10, 10});
    Rect r;
    Vec2 scale;
    EXPECT_TRUE(UiRect::resolve(w.object("HUD/Panel/Plain"), r, scale));
    expect_rect(r, {20, 20, 760, 440});
    GameObject& loose = w->create_object("Loose");
    EXPECT_FALSE(UiRect::resolve(loose, r, scale));  // under no canvas: the whole screen
    expect_rect(r, {0, 0, 800, 480});
}

TEST_F(Layout, LocalScaleShrinksAboutThePivotAndCarriesChildren) {
    w->screen() = {1600, 960};  // scale 2
    // Bar: left edge at 200 px, 20 design px below the top; half of its 400 px width.
    expect_rect(rect("HUD/Bar"), {200, 960 - 40 - 40, 200, 40});
    // The cap sits at the bar's right end and is halved across like its parent.
    expect_rect(rect("HUD/Bar/Cap"), {400, 960 - 40 - 40, 20, 40});
    w.object("HUD/Bar").transform().set_local_scale({1, 1, 1});
    expect_rect(rect("HUD/Bar"), {200, 960 - 40 - 40, 400, 40});
}

TEST(CanvasScale, MatchBlendsWidthAndHeightRatios) {
    const Vec2 design(800, 480), wide(1920, 1080);
    EXPECT_FLOAT_EQ(Canvas::scale_for(wide, design, CanvasScaleMode::smaller, 0), 2.25f);
    EXPECT_FLOAT_EQ(Canvas::scale_for(wide, design, CanvasScaleMode::match, 0), 2.4f);
    EXPECT_FLOAT_EQ(Canvas::scale_for(wide, design, CanvasScaleMode::match, 1), 2.25f);
    EXPECT_NEAR(Canvas::scale_for(wide, design, CanvasScaleMode::match, 0.5f), std::sqrt(2.4f * 2.25f), 1e-5);
    // A tall (portrait) screen: the width rules, the layout still fits.
    EXPECT_FLOAT_EQ(Canvas::scale_for({480, 800}, design, CanvasScaleMode::smaller, 0), 0.6f);
    // Nonsense sizes stay finite and positive.
    EXPECT_GT(Canvas::scale_for({0, 0}, {0, 0}, CanvasScaleMode::match, 7), 0.0f);
}

TEST(CanvasScale, UnknownScaleModeWarnsAndFallsBack) {
    TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [{"name": "C", "components": [{"class": "Canvas", "scale_mode": "stretch"}]}]})"));
    w->screen() = {1920, 1080};
    w.frames(1);
    EXPECT_TRUE(w.logged("Canvas on 'C': unknown scale_mode 'stretch'"));
    EXPECT_FLOAT_EQ(w.object("C").get_component<Canvas>()->scale_factor(), 2.25f);
}
