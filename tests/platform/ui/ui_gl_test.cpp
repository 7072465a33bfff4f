// Canvases drawn into a real GL window (a private Xvfb when there is no
// display): what the pixels show, how many draw calls a HUD costs, and that
// a steady frame allocates nothing.
#include <gtest/gtest.h>

#include "support/alloc_counter.h"
#include "../render/gl_test_env.h"
#include "platform/core/class_registry.h"
#include "platform/render/graphics.h"
#include "platform/render/screenshot.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "support/test_world.h"
#include "ui_test_scene.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Gives brightness from 0 to 1 and ignores alpha. Green weighs most: the test button's colour
// (0.1, 0.2, 0.7) comes out near 0.21, far under the 0.8 that the tests below count as a white
// stroke.
float luminance(art::Rgba8 p) { return (0.2126f * p.r + 0.7152f * p.g + 0.0722f * p.b) / 255.0f; }

// A life-box-like picture and a button, every GUI pass.
class HudPainter : public Behaviour {
    ENGINE_COMPONENT(HudPainter)
public:
    int clicks = 0;
    void on_gui(Gui& gui) override {
        gui.depth = 2;
        const float w = static_cast<float>(gui.screen_width()), h = static_cast<float>(gui.screen_height());
        // The rectangle is in fractions of the screen, so the picture scales with the window: at
        // 800 x 480 it lies at (580, 55) and is 101 x 37. The button below keeps a fixed pixel
        // size.
        gui.draw_texture({0.725f * w, 0.11458334f * h, 0.12625f * w, 0.077083334f * h}, "life_box");
        if (gui.button({10, 10, 60, 30}, "Menu")) ++clicks;
    }
};
ENGINE_REGISTER(HudPainter);

// The label's anchors span the whole button and its size is zero, so its rectangle is the button's
// own. The big bold font gives strokes thick enough for pixel counts.
const char* kButtonScene = R"({"objects": [
  {"name": "Menu", "components": [{"class": "Canvas"}], "children": [
    {"name": "Ok", "components": [{"class": "UiRect", "size": [300, 150]},
      {"class": "UiImage", "color": [0.1, 0.2, 0.7]}, {"class": "UiButton"}],
     "children": [{"name": "Label", "components": [
      {"class": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      {"class": "UiText", "text": "OK", "font_size": 100, "bold": true, "alignment": "middle_center"}]}]}
  ]}
]})";

// Level HUD: a background, eight icon buttons, three texts and a task bar.
// (Bold text would add a call: the bold font is an atlas of its own.)
std::string level_hud_scene() {
    // The order matters: the loop pairs icon i with button Bi, and the last two go to the top
    // edge.
    const char* icons[] = {"icon_accelerator", "icon_brake", "icon_handbrake", "icon_steer_left",
                           "icon_steer_right", "icon_horn", "icon_camera", "icon_pause"};
    std::string buttons;
    // Each button is 80 wide and starts 95 after the one before, so B7 spans 675 to 755. B6 and B7
    // keep their columns but hang 10 below the top edge. Every piece begins with a comma because
    // it is appended after the Task Bar entry.
    for (int i = 0; i < 8; ++i) {
        const bool top = i >= 6;
        buttons += R"(, {"name": "B)" + std::to_string(i) + R"(", "components": [{"class": "UiRect", "anchor_min": [0, )" +
                   (top ? "1" : "0") + R"(], "anchor_max": [0, )" + (top ? "1" : "0") + R"(], "pivot": [0, )" +
                   (top ? "1" : "0") + R"(], "position": [)" + std::to_string(10 + 95 * i) + R"(, )" +
                   (top ? "-10" : "10") + R"(], "size": [80, 80]}, {"class": "UiImage", "texture": ")" + icons[i] +
                   R"("}, {"class": "UiButton"}]})";
    }
    // The Task Bar's pivot is on its left edge, so the 0.6 scale shortens it from the right, from
    // 300 to 180. It names no texture, unlike the background and the icons.
    return R"({"objects": [
      {"name": "HUD", "components": [{"class": "Canvas"}], "children": [
        {"name": "Background", "components": [{"class": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1],
          "size": [0, 0]}, {"class": "UiImage", "texture": "snow", "raycast_target": false}]},
        {"name": "Objective", "components": [{"class": "UiRect", "position": [0, 120], "size": [500, 60]},
          {"class": "UiText", "text": "Clear the snow from the road.", "font_size": 28, "alignment": "middle_center"}]},
        {"name": "Timer", "components": [{"class": "UiRect", "anchor_min": [1, 1], "anchor_max": [1, 1],
          "pivot": [1, 1], "position": [-10, -100], "size": [160, 40]},
          {"class": "UiText", "text": "01:30", "font_size": 30}]},
        {"name": "Level", "components": [{"class": "UiRect", "anchor_min": [1, 1], "anchor_max": [1, 1],
          "pivot": [1, 1], "position": [-10, -150], "size": [160, 40]},
          {"class": "UiText", "text": "Level 1", "font_size": 24}]},
        {"name": "Task Bar", "scale": [0.6, 1, 1], "components": [{"class": "UiRect", "position": [0, 60],
          "pivot": [0, 0.5], "size": [300, 16]}, {"class": "UiImage", "color": [0.2, 0.9, 0.3]}]})" +
           buttons + R"(]}]})";
}

// Each test gets a fresh Graphics and world on the window from gl_test. The order is load,
// draw_frame, then capture_framebuffer, which reads what that frame left behind.
class UiGl : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        window_ = gl_test::gl_window();
        // The context must be current before Graphics is installed, since GL calls act on the
        // current context.
        window_->make_current();
        std::string error;
        ASSERT_TRUE(Graphics::install(*window_, error)) << error;
        size_ = window_->drawable_size();
        // The world's screen takes the drawable's size, so a widget's rectangle can index the
        // captured image directly.
        w->screen() = {size_.x, size_.y};
    }
    void TearDown() override { Graphics::uninstall(); }
    // begin_frame has to come first: the world's frame draws the canvases, and the tests expect
    // the cleared colour wherever no widget covers the screen.
    void draw_frame() {
        Graphics::current()->begin_frame();
        w.frames(1);
    }
    Window* window_ = nullptr;
    glm::ivec2 size_{0};
    // Outlives the installed Graphics, because gtest runs TearDown before it destroys the
    // fixture's members.
    TestWorld w;
};

}  // namespace

TEST_F(UiGl, ButtonLabelShowsOnItsBackground) {
    ASSERT_TRUE(w.load(kButtonScene));
    draw_frame();
    const art::Image img = capture_framebuffer(size_);
    const Rect r = w.object("Menu/Ok").get_component<UiRect>()->gui_rect();
    // Guards the pixel checks: an empty rectangle would leave the loop below nothing to scan.
    ASSERT_GT(r.w, 40);
    // Just inside the corner: the button's own blue.
    const art::Rgba8 corner = img.get(static_cast<int>(r.x) + 3, static_cast<int>(r.y) + 3);
    EXPECT_NEAR(corner.r, 0.1f * 255, 3);
    EXPECT_NEAR(corner.g, 0.2f * 255, 3);
    EXPECT_NEAR(corner.b, 0.7f * 255, 3);
    // The middle holds white strokes of the label.
    int bright = 0;
    // Scans the middle half each way, 150 x 75 of a 300 x 150 button, so the edges play no part in
    // the count.
    for (int y = static_cast<int>(r.y + r.h * 0.25f); y < static_cast<int>(r.y + r.h * 0.75f); ++y)
        for (int x = static_cast<int>(r.x + r.w * 0.25f); x < static_cast<int>(r.x + r.w * 0.75f); ++x)
            bright += luminance(img.get(x, y)) > 0.8f;
    EXPECT_GT(bright, 30);
    // Outside the button: the cleared frame.
    EXPECT_LT(luminance(img.get(2, size_.y - 3)), 0.15f);
}

TEST_F(UiGl, LabelsStayOnTheirButtonInAnyScript) {
    ASSERT_TRUE(w.load(kButtonScene));
    UiText* label = w.object("Menu/Ok/Label").get_component<UiText>();
    const Rect r = w.object("Menu/Ok").get_component<UiRect>()->gui_rect();
    ASSERT_GT(r.w, 40);
    // Changes only the label, so r stays valid for every text drawn through it.
    const auto draw = [&](const std::string& text) {
        label->text = text;
        draw_frame();
        return capture_framebuffer(size_);
    };
    // Bright label pixels on the button's rows, inside and outside it.
    const auto ink = [&](const std::string& text) {
        const art::Image img = draw(text);
        std::pair<int, int> in_out{0, 0};
        // Takes the button's rows across the full screen width, so text spilling out to the left
        // or right is counted in the second number.
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = 0; x < size_.x; ++x) {
                if (luminance(img.get(x, y)) <= 0.8f) continue;
                (x >= r.x && x < r.x + r.w ? in_out.first : in_out.second)++;
            }
        return in_out;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // The Latin case has 26 characters at font size 100 on a button 300 wide, so it can't fit on
    // one line at full size.
    for (const Case& c : {Case{"long Latin", "CONTINUE TO THE NEXT LEVEL"},
                          Case{"Cyrillic", "\xd0\x9f\xd0\xa0\xd0\x9e\xd0\x94\xd0\x9e\xd0\x9b\xd0\x96\xd0\x98\xd0\xa2\xd0\xac"},
                          Case{"Greek", "\xce\xa3\xce\xa5\xce\x9d\xce\x95\xce\xa7\xce\x95\xce\x99\xce\x91"}}) {
        SCOPED_TRACE(c.what);
        const auto [in, out] = ink(c.text);
        EXPECT_GT(in, 30);
        EXPECT_EQ(out, 0);
    }
    // Drawn from real glyphs: ten Cyrillic letters do not look like ten '?'.
    const std::string cyrillic = "\xd0\x9f\xd0\xa0\xd0\x9e\xd0\x94\xd0\x9e\xd0\x9b\xd0\x96\xd0\x98\xd0\xa2\xd0\xac";
    // Both strings have ten characters. If each letter fell back to '?', the two pictures would
    // match and differ would stay 0.
    const art::Image letters = draw(cyrillic), marks = draw("??????????");
    int bright = 0, differ = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x) {
            const bool a = luminance(letters.get(x, y)) > 0.8f, b = luminance(marks.get(x, y)) > 0.8f;
            bright += a;
            differ += a != b;
        }
    // The bar grows with the amount of ink: with 1000 bright letter pixels, more than 500 must
    // differ.
    EXPECT_GT(differ, bright / 2);
}

TEST_F(UiGl, RoundCornersAreDrawnAtTheButtonsSize) {
    std::string scene = kButtonScene;
    const std::string plain = R"({"class": "UiImage", "color": [0.1, 0.2, 0.7]})";
    // The text in plain must match kButtonScene to the letter. Otherwise find returns npos and
    // replace throws std::out_of_range.
    scene.replace(scene.find(plain), plain.size(), R"({"class": "UiImage", "color": [0.1, 0.2, 0.7], "corner_radius": 40})");
    ASSERT_TRUE(w.load(scene));
    draw_frame();
    const art::Image img = capture_framebuffer(size_);
    const Rect r = w.object("Menu/Ok").get_component<UiRect>()->gui_rect();
    ASSERT_GT(r.w, 100);
    // One pixel in from this corner lies outside the arc. With a radius of 40, the arc's centre is
    // about 55 away from that point diagonally.
    const int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y);
    // Cut away at the corner: the cleared frame shows there.
    EXPECT_NEAR(luminance(img.get(x0 + 1, y0 + 1)), luminance(img.get(2, size_.y - 3)), 0.02f);
    const art::Rgba8 edge = img.get(x0 + static_cast<int>(r.w / 2), y0 + 2);  // the straight top edge
    EXPECT_NEAR(edge.b, 0.7f * 255, 4);
    // Its picture is made for the pixels it covers, not stretched from a small one.
    const GpuTexture& picture = Graphics::current()->renderer().textures().rounded(r.w, r.h, 40 * r.w / 300);
    // The lookup above passes the radius scaled like the button, 40 * r.w / 300, so a button drawn
    // 600 wide asks for a radius of 80.
    EXPECT_EQ(picture.width(), static_cast<int>(std::lround(r.w)));
    EXPECT_EQ(picture.height(), static_cast<int>(std::lround(r.h)));
}

TEST_F(UiGl, PressedButtonDarkensItsImage) {
    ASSERT_TRUE(w.load(kButtonScene));
    draw_frame();
    const Rect r = w.object("Menu/Ok").get_component<UiRect>()->gui_rect();
    // Close to the corner, so the sample is the button's image and not the centred label.
    const int x = static_cast<int>(r.x) + 3, y = static_cast<int>(r.y) + 3;
    const float before = luminance(capture_framebuffer(size_).get(x, y));
    // Does draw_frame's steps by hand, because the frame needs input fed to it.
    Graphics::current()->begin_frame();
    // Touches count y from the bottom while gui_rect counts from the top, hence the flip: with a
    // height of 480 and r.y of 165, the finger lands at y 310, 5 px inside the top edge.
    w->frame(1.0f / 60, [&](Input& in) { in.touch_down(0, {r.x + 5, static_cast<float>(size_.y) - r.y - 5}); });
    EXPECT_LT(luminance(capture_framebuffer(size_).get(x, y)), before * 0.9f);
}

TEST_F(UiGl, LevelHudDrawsInAtMostTenCalls) {
    ASSERT_TRUE(w.load(level_hud_scene()));
    draw_frame();
    const int calls = w->system<UiSystem>().draw_calls();
    // Nine calls go to the nine textures, which leaves one for the three texts and the task bar
    // together.
    EXPECT_LE(calls, 10);
    EXPECT_GE(calls, 9);  // the eight icons and the background need their own textures
    // Regrouping keeps what overlaps in order: the objective text is drawn over the snow.
    const art::Image img = capture_framebuffer(size_);
    const Rect text = w.object("HUD/Objective").get_component<UiRect>()->gui_rect();
    int bright = 0;
    // Samples one row through the middle of the text. The threshold is 0.97, not 0.8, because the
    // picture behind is bright itself.
    for (int x = static_cast<int>(text.x); x < static_cast<int>(text.x + text.w); ++x)
        bright += luminance(img.get(x, static_cast<int>(text.y + text.h / 2))) > 0.97f;
    EXPECT_GT(bright, 0);
}

TEST_F(UiGl, SteadyFramesAllocateNothing) {
    ASSERT_TRUE(w.load(level_hud_scene()));
    w->create_object("Painter").add_component<HudPainter>();
    // screen_rect already counts y from the bottom as touches do, so it needs no flip, unlike
    // gui_rect.
    const Rect b0 = w.object("HUD/B0").get_component<UiRect>()->screen_rect();
    w->frame(1.0f / 60, [&](Input& in) { in.touch_down(0, {b0.x + 5, b0.y + 5}); });  // a finger stays down
    // Warm-up frames: glyphs, textures and buffers made on first use must exist before the
    // counting starts.
    for (int i = 0; i < 5; ++i) draw_frame();
    testing_support::start_counting_allocations();
    // Only the UI's own begin_frame and render are measured, not the rest of the world's frame.
    for (int i = 0; i < 30; ++i) {
        UiSystem& ui = w->system<UiSystem>();
        ui.begin_frame();
        ui.render();
    }
    EXPECT_EQ(testing_support::stop_counting_allocations(), 0);
}

TEST(UiHeadless, SteadyFramesAllocateNothing) {
    TestWorld w;
    // The list is global and shared between tests, so leftovers would spoil the comparison at the
    // end.
    ui_test::calls.clear();
    ASSERT_TRUE(w.load(ui_test::kHudScene));
    w->create_object("Painter").add_component<HudPainter>();
    w.frames(1);
    const Rect accel = w.object("HUD/Accel").get_component<UiRect>()->screen_rect();
    // A finger and the mouse both press Accel and are never released, so the steady frames run
    // with pointers held.
    w->frame(1.0f / 60, [&](Input& in) {
        in.touch_down(0, {accel.x + 5, accel.y + 5});
        in.set_mouse_position({accel.x + 10, accel.y + 10});
        in.set_mouse_button(0, true);
    });
    w.frames(3);
    UiSystem& ui = w->system<UiSystem>();
    testing_support::start_counting_allocations();
    for (int i = 0; i < 30; ++i) {
        // Input is stepped too, with a new value each pass, so handling held pointers counts
        // towards the total.
        w->input().begin_frame(static_cast<float>(i));
        ui.begin_frame();
        ui.render();
    }
    EXPECT_EQ(testing_support::stop_counting_allocations(), 0);
    // Two pointers held through all those frames still give a single "down" and no "up". It is
    // checked after the counting stops, because building the expected strings may allocate.
    EXPECT_EQ(ui_test::calls, std::vector<std::string>{"down accel"});
}
