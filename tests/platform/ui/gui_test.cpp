// The GUI pass, headless: who gets on_gui, the order commands draw in, and
// buttons answering the mouse and fingers.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/class_registry.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// Draws a label naming itself at `depth`, and a button; counts clicks.
class Painter : public Behaviour {
    ENGINE_COMPONENT(Painter)
public:
    int depth = 0;
    int passes = 0, clicks = 0;
    bool change_depth_late = false;
    void describe(Fields& f) override {
        Behaviour::describe(f);
        f.field("depth", depth);
    }
    void on_gui(Gui& gui) override {
        ++passes;
        EXPECT_EQ(gui.depth, 0);  // every behaviour starts afresh
        gui.depth = change_depth_late ? 0 : depth;
        gui.box({0, 0, 100, 100});
        gui.label({0, 0, 100, 20}, game_object().name());
        if (gui.button({200, 100, 100, 50}, "Go")) ++clicks;
        if (change_depth_late) gui.depth = depth;
    }
};
ENGINE_REGISTER(Painter);

class GuiPass : public ::testing::Test {
protected:
    void SetUp() override {
        w->screen() = {800, 480};
        w->system<UiSystem>();  // as the app does at start-up: no canvas is needed
    }
    Painter& painter(const char* name, int depth) {
        auto& p = w->create_object(name).add_component<Painter>();
        p.depth = depth;
        return p;
    }
    Gui& gui() { return w->system<UiSystem>().gui(); }
    // Names of the labels, in the order they draw (back to front).
    std::vector<std::string> label_order() {
        std::vector<std::string> out;
        for (uint32_t i : gui().draw_order()) {
            const GuiCommand& c = gui().commands()[i];
            if (c.kind == GuiCommand::Kind::text && gui().text_of(c) != "Go") out.emplace_back(gui().text_of(c));
        }
        return out;
    }
    void frame(const std::function<void(Input&)>& feed = {}) { w->frame(1.0f / 60, feed); }
    TestWorld w;
};

}  // namespace

TEST_F(GuiPass, LowerDepthDrawsInFrontAndTiesKeepTheirOrder) {
    painter("Middle", 1);
    painter("Back", 5);
    painter("FrontA", -2);
    painter("FrontB", -2);
    auto& late = painter("Late", 9);
    late.change_depth_late = true;  // the depth at the end of on_gui counts
    frame();
    EXPECT_EQ(label_order(), (std::vector<std::string>{"Late", "Back", "Middle", "FrontA", "FrontB"}));
    // Each behaviour's box comes before its own label.
    const auto& order = gui().draw_order();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(gui().commands()[order.front()].kind, GuiCommand::Kind::solid);
}

TEST_F(GuiPass, RunsEveryFrameForActiveBehavioursOnly) {
    auto& a = painter("A", 0);
    auto& b = painter("B", 0);
    frame();
    frame();
    b.game_object().set_active(false);
    frame();
    EXPECT_EQ(a.passes, 3);
    EXPECT_EQ(b.passes, 2);
    EXPECT_EQ(label_order(), std::vector<std::string>{"A"});  // last frame's commands only
}

TEST_F(GuiPass, ButtonsClickOnReleaseInsideByMouseAndTouch) {
    auto& p = painter("P", 0);
    // GUI rectangle y 100..150 from the top is screen y 330..380 from the bottom.
    const Vec2 inside(250, 480 - 125), outside(250, 480 - 300);
    frame([&](Input& in) {
        in.set_mouse_position(inside);
        in.set_mouse_button(0, true);
    });
    EXPECT_EQ(p.clicks, 0);
    frame([&](Input& in) { in.set_mouse_button(0, false); });
    EXPECT_EQ(p.clicks, 1);
    frame();
    EXPECT_EQ(p.clicks, 1);  // true in the release frame only

    frame([&](Input& in) { in.touch_down(5, inside); });
    frame([&](Input& in) { in.touch_up(5, inside); });
    EXPECT_EQ(p.clicks, 2);

    // Pressed inside, released outside; pressed outside, released inside: no click.
    frame([&](Input& in) { in.touch_down(1, inside); });
    frame([&](Input& in) { in.touch_move(1, outside); });
    frame([&](Input& in) { in.touch_up(1, outside); });
    frame([&](Input& in) { in.touch_down(2, outside); });
    frame([&](Input& in) { in.touch_move(2, inside); });
    frame([&](Input& in) { in.touch_up(2, inside); });
    frame();
    EXPECT_EQ(p.clicks, 2);
}

TEST_F(GuiPass, HeldButtonDrawsItsPressedBackground) {
    painter("P", 0);
    const Color normal = GuiSkin::default_skin().button.background;
    const Color held = GuiSkin::default_skin().button.pressed_background;
    auto button_fill = [&] {
        for (const GuiCommand& c : gui().commands())
            if (c.kind == GuiCommand::Kind::solid && c.rect == Rect{200, 100, 100, 50}) return c.color;
        return Color{};
    };
    frame();
    EXPECT_EQ(button_fill(), normal);
    frame([&](Input& in) { in.touch_down(0, {250, 480 - 125}); });
    EXPECT_EQ(button_fill(), held);
}

TEST_F(GuiPass, StylesAndTintsReachTheCommands) {
    struct Styled : Behaviour {
        const char* class_name() const override { return "Styled"; }
        GuiSkin skin;
        void on_gui(Gui& gui) override {
            skin.label.font_size = 30;
            skin.label.alignment = TextAlign::lower_right;
            gui.set_skin(&skin);
            gui.color = {1, 0.5f, 1, 1};
            gui.content_color = {0.5f, 1, 1, 1};
            gui.label({10, 10, 200, 50}, "Score");
            gui.draw_texture({0, 0, 32, 32}, "life_box");
        }
    };
    w->create_object("S").add_component<Styled>();
    frame();
    ASSERT_EQ(gui().commands().size(), 2u);
    const GuiCommand& text = gui().commands()[0];
    EXPECT_FLOAT_EQ(text.style.size, 30);
    EXPECT_EQ(text.style.align, HAlign::right);
    EXPECT_EQ(text.style.valign, VAlign::bottom);
    EXPECT_EQ(text.color, (Color{0.5f, 0.5f, 1, 1}));
    EXPECT_EQ(text.rect, (Rect{14, 14, 192, 42}));  // padded by the style's 4 px
    const GuiCommand& picture = gui().commands()[1];
    EXPECT_EQ(gui().text_of(picture), "life_box");
    EXPECT_EQ(picture.color, (Color{1, 0.5f, 1, 1}));  // content colour is for text
}

namespace {

// A HUD picture: draws only while someone can see it; counts how often it is asked.
class PictureOnly : public Behaviour {
    ENGINE_COMPONENT(PictureOnly)
public:
    int asked = 0, drawn = 0;
    void on_gui(Gui& gui) override {
        ++asked;
        if (world().unseen(*this, World::FrameHook::on_gui)) return;
        ++drawn;
        gui.draw_texture({0, 0, 10, 10}, "sprite");
    }
};
ENGINE_REGISTER(PictureOnly);

class NoGui : public Behaviour {
    ENGINE_COMPONENT(NoGui)
};
ENGINE_REGISTER(NoGui);

}  // namespace

TEST_F(GuiPass, BehavioursLeaveThePassOnlyForAnEmptyOrUnseenHook) {
    w->create_object("Quiet").add_component<NoGui>();
    auto& a = painter("A", 0);
    auto& picture = w->create_object("Picture").add_component<PictureOnly>();
    auto& b = painter("B", 0);
    frame();
    EXPECT_EQ(picture.drawn, 1);

    w->set_presenting(false);
    b.game_object().set_active(false);
    frame();
    frame();
    b.game_object().set_active(true);  // an inactive painter stays a GUI user
    frame();
    EXPECT_EQ(picture.asked, 2);  // told once, then left out
    EXPECT_EQ(a.passes, 4);
    EXPECT_EQ(b.passes, 2);
    EXPECT_EQ(label_order(), (std::vector<std::string>{"A", "B"}));

    w->set_presenting(true);
    frame();
    EXPECT_EQ(picture.drawn, 2);
    EXPECT_EQ(a.passes, 5);
    EXPECT_EQ(b.passes, 3);
}
