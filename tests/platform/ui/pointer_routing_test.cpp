// Fingers and the mouse pressing canvas widgets, headless, through the real
// frame loop: what reaches the bound methods and when.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_pointer_events.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"
#include "ui_test_scene.h"

using namespace engine;
using testing_support::TestWorld;
using ui_test::calls;
using Calls = std::vector<std::string>;

namespace {

// Loads the shared HUD scene into a headless world of 1280 x 720 pixels and feeds it pointer
// input. Each touch or mouse helper runs one whole frame, so two helper calls in a row are two
// frames. The bound methods append to the global list `calls`, which the tests compare in order.
class PointerRouting : public ::testing::Test {
protected:
    void SetUp() override {
        // The list outlives a test, so entries left by an earlier one have to go before this scene
        // can add its own.
        calls.clear();
        w->screen() = {1280, 720};
        ASSERT_TRUE(w.load(ui_test::kHudScene));
        w.frames(1);  // starts
    }
    // Gives a point in screen pixels counted from the bottom left, the same space the touch and
    // mouse positions use, so it can be fed in unchanged.
    Vec2 centre(std::string_view path) {
        const Rect r = w.object(path).get_component<UiRect>()->screen_rect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    void frame(const std::function<void(Input&)>& feed = {}) { w->frame(1.0f / 60, feed); }
    void touch_down(int id, Vec2 p) { frame([&](Input& in) { in.touch_down(id, p); }); }
    void touch_move(int id, Vec2 p) { frame([&](Input& in) { in.touch_move(id, p); }); }
    void touch_up(int id, Vec2 p) { frame([&](Input& in) { in.touch_up(id, p); }); }
    // Position and button are set in the same frame, so a press lands at `p`. Calling it again
    // with `down` still true and another point is a drag, and with false a release there.
    void mouse(Vec2 p, bool down) {
        frame([&](Input& in) {
            in.set_mouse_position(p);
            in.set_mouse_button(0, down);
        });
    }
    TestWorld w;
};

}  // namespace

TEST_F(PointerRouting, TouchAndMouseClickFireTheBindingOnceEach) {
    const Vec2 pause = centre("HUD/Pause");
    touch_down(3, pause);
    EXPECT_TRUE(calls.empty());  // a click waits for the release
    touch_up(3, pause);
    EXPECT_EQ(calls, Calls{"pause"});
    frame();
    mouse(pause, true);
    mouse(pause, false);
    frame();
    EXPECT_EQ(calls, (Calls{"pause", "pause"}));

    // A tap that goes down and up inside one frame still clicks once.
    frame([&](Input& in) {
        // Both events reach the input before the frame is processed, so the press can't be seen as
        // a held state between frames. The two empty frames that follow would show a click that
        // came late or twice.
        in.touch_down(4, pause);
        in.touch_up(4, pause);
    });
    frame();
    frame();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(PointerRouting, SlidingOffReleasesWithoutAClick) {
    const Vec2 left = centre("HUD/Left"), elsewhere = centre("HUD/Horn") + Vec2(0, 200);
    // The touch round comes first, then the mouse round. Each ends with its pointer released, so
    // the second starts with nothing held.
    for (const bool by_mouse : {false, true}) {
        SCOPED_TRACE(by_mouse ? "mouse" : "touch");
        calls.clear();
        auto* button = w.object("HUD/Left").get_component<UiButton>();
        if (by_mouse) mouse(left, true);
        else touch_down(1, left);
        EXPECT_EQ(button->look(), UiButton::Look::pressed);
        if (by_mouse) mouse(elsewhere, true);
        else touch_move(1, elsewhere);
        EXPECT_EQ(button->look(), UiButton::Look::normal);  // off the button it no longer looks pressed
        if (by_mouse) mouse(elsewhere, false);
        else touch_up(1, elsewhere);
        frame();
        // The release is reported to the widget that was pressed, even though the pointer is 200
        // pixels above the horn by then. Every "down" thus gets its "up", and only the click
        // depends on where the pointer is let go.
        EXPECT_EQ(calls, (Calls{"down left", "up left"}));  // no change_car -1: that is the click
        EXPECT_FALSE(button->held());
    }
}

// The press picks the widget. A finger that came down on nothing stays without a target, even when
// it slides over a button and is lifted there.
TEST_F(PointerRouting, PressedElsewhereAndReleasedOverIsNoClick) {
    touch_down(1, centre("HUD/Horn") + Vec2(0, 200));
    touch_move(1, centre("HUD/Pause"));
    touch_up(1, centre("HUD/Pause"));
    EXPECT_TRUE(calls.empty());
}

TEST_F(PointerRouting, NonInteractableButtonFiresNothing) {
    auto* next = w.object("HUD/Next").get_component<UiButton>();
    const Vec2 p = centre("HUD/Next");
    touch_down(1, p);
    touch_up(1, p);
    mouse(p, true);
    mouse(p, false);
    // These calls go straight to the button without a hit test, so the button itself has to refuse
    // them while it isn't interactable.
    next->pointer_down();  // the scenario runner's way in
    next->pointer_up();
    next->pointer_click();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(next->look(), UiButton::Look::disabled);
    EXPECT_EQ(w.object("HUD/Next").get_component<UiImage>()->state_tint(), next->disabled_color);

    // The flag works at run time: the same tap at the same point now clicks, with no reload of the
    // scene.
    next->set_interactable(true);
    touch_down(1, p);
    touch_up(1, p);
    EXPECT_EQ(calls, Calls{"change_car 1"});  // a whole number reaches an int parameter
}

// Each finger id keeps its own widget, so lifting finger 1 ends only the steering hold. The full
// list is "down accel", "down left", "up left", "change_car -1", "up accel": five entries, with
// the release ahead of the click.
TEST_F(PointerRouting, TwoFingersHoldTwoWidgetsAtOnce) {
    const Vec2 accel = centre("HUD/Accel"), left = centre("HUD/Left");
    touch_down(0, accel);
    frame([&](Input& in) { in.touch_down(1, left); });
    EXPECT_EQ(calls, (Calls{"down accel", "down left"}));
    frame();
    frame();
    EXPECT_EQ(calls.size(), 2u);  // held fingers fire nothing more
    touch_up(1, left);
    EXPECT_EQ(calls.back(), "change_car -1");  // the steer button's own click
    EXPECT_EQ(calls[2], "up left");
    EXPECT_TRUE(w.object("HUD/Accel").get_component<UiPointerEvents>()->held());
    touch_up(0, accel);
    EXPECT_EQ(calls.back(), "up accel");
    EXPECT_EQ(calls.size(), 5u);
}

TEST_F(PointerRouting, MouseAndFingerHoldTheirOwnWidgets) {
    const Vec2 accel = centre("HUD/Accel"), left = centre("HUD/Left");
    // The mouse button stays down in the input until it is set to false, so the mouse is still
    // holding the pedal in the frame where finger 7 lands.
    mouse(accel, true);
    touch_down(7, left);
    mouse(accel, false);  // the mouse lets go; the finger still holds
    EXPECT_EQ(calls, (Calls{"down accel", "down left", "up accel"}));
    touch_up(7, left);
    EXPECT_EQ(calls.back(), "change_car -1");
}

// A widget reports its first press and its last release. With two fingers on it, the second press
// and the first release add nothing to the list.
TEST_F(PointerRouting, TwoFingersOnOneWidgetHoldUntilTheLastLetsGo) {
    const Vec2 accel = centre("HUD/Accel");
    touch_down(0, accel);
    touch_down(1, accel + Vec2(10, 10));
    touch_up(0, accel);
    EXPECT_EQ(calls, Calls{"down accel"});
    touch_up(1, accel);
    EXPECT_EQ(calls, (Calls{"down accel", "up accel"}));
}

TEST_F(PointerRouting, CanceledOrVanishedTouchesLetGoWithoutAClick) {
    const Vec2 left = centre("HUD/Left");
    touch_down(2, left);
    // Dropping all input ends the hold as a release without a click: "up left" arrives, but the
    // "change_car -1" of a normal tap does not.
    frame([](Input& in) { in.release_all(); });  // focus lost
    frame();
    EXPECT_EQ(calls, (Calls{"down left", "up left"}));
}

TEST_F(PointerRouting, TopmostTargetWinsAndPlainImagesBlock) {
    const Vec2 pause = centre("HUD/Pause");
    // A raycast-target text would catch the press, but it hands it to the button above it.
    w.object("HUD/Left/Label").get_component<UiGraphic>()->raycast_target = true;
    // The label is what the pointer hits here, yet the target returned is its parent, which has
    // the button. raycast(), used below, returns the object that was hit.
    EXPECT_EQ(w->system<UiSystem>().pointer_target_at(centre("HUD/Left")), &w.object("HUD/Left"));

    // The panel covers the pause button, so a tap there ends at the panel and fires nothing.
    // Activating it is enough; its image already takes raycasts.
    w.object("HUD/Panel").set_active(true);  // the last child, drawn over everything
    EXPECT_EQ(w->system<UiSystem>().raycast(pause), &w.object("HUD/Panel"));
    touch_down(1, pause);
    touch_up(1, pause);
    EXPECT_TRUE(calls.empty());

    // The panel is still active and on top, but the pointer now passes through its image and
    // reaches the pause button again.
    w.object("HUD/Panel").get_component<UiImage>()->raycast_target = false;
    touch_down(1, pause);
    touch_up(1, pause);
    EXPECT_EQ(calls, Calls{"pause"});
}

TEST_F(PointerRouting, HigherSortOrderCanvasGetsThePointerFirst) {
    ASSERT_TRUE(w.load(R"({"objects": [
      {"name": "Gameplay Script", "components": [{"class": "Recorder"}]},
      {"name": "Over", "components": [{"class": "Canvas", "sort_order": 5}], "children": [
        {"name": "B", "components": [{"class": "UiRect"}, {"class": "UiImage"},
          {"class": "UiButton", "on_click": [{"target": "Gameplay Script", "method": "up", "arg_text": "over"}]}]}]},
      {"name": "Under", "components": [{"class": "Canvas", "sort_order": 1}], "children": [
        {"name": "B", "components": [{"class": "UiRect"}, {"class": "UiImage"},
          {"class": "UiButton", "on_click": [{"target": "Gameplay Script", "method": "up", "arg_text": "under"}]}]}]}
    ]})"));
    frame();
    // Both buttons have a bare UiRect, which puts them in the middle of the 1280 x 720 screen, one
    // over the other. The first tap goes to "Over" (5 against 1), the second to "Under" (0 against
    // 1), and the third to "Over" again because "Under" is inactive.
    const Vec2 middle(640, 360);
    touch_down(0, middle);
    touch_up(0, middle);
    w.object("Over").get_component<Canvas>()->sort_order = 0;
    touch_down(0, middle);
    touch_up(0, middle);
    w.object("Under").set_active(false);
    touch_down(0, middle);
    touch_up(0, middle);
    EXPECT_EQ(calls, (Calls{"up over", "up under", "up over"}));
}

TEST_F(PointerRouting, ScenarioPressesFireTheSameBindingsAndHonourActiveState) {
    GameObject& left = w.object("HUD/Left");
    // Calls the handlers on an object directly, with no input and no frame in between. Release
    // comes before click, the order a lifted finger gives, so both routes must leave the same
    // entries in the list.
    auto press = [&](GameObject& o, bool down, bool up) {
        for (auto& c : o.components())
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
                if (down) h->pointer_down();
                if (up) h->pointer_up(), h->pointer_click();
            }
    };
    press(left, true, true);  // "click"
    EXPECT_EQ(calls, (Calls{"down left", "up left", "change_car -1"}));
    calls.clear();
    press(left, true, false);  // "hold"
    press(left, false, true);  // "release"
    EXPECT_EQ(calls, (Calls{"down left", "up left", "change_car -1"}));
    calls.clear();
    // Only the root is switched off. The two widgets keep their own flags and are inactive through
    // their parent, which must be enough to silence direct calls too.
    w.object("HUD").set_active(false);
    press(left, true, true);
    press(w.object("HUD/Horn"), true, true);
    EXPECT_TRUE(calls.empty());
    w.object("HUD").set_active(true);
    press(w.object("HUD/Horn"), true, true);
    EXPECT_EQ(calls, Calls{"pressed_by HUD/Horn"});  // "arg_object": "." is the widget's own object
}

// The widget is hidden between press and release. It still gets its "up", so whatever the "down"
// switched on isn't left on.
TEST_F(PointerRouting, AHoldThatBeganEndsEvenIfTheWidgetHidesMeanwhile) {
    const Vec2 accel = centre("HUD/Accel");
    touch_down(0, accel);
    w.object("HUD/Accel").set_active(false);
    touch_up(0, accel);
    EXPECT_EQ(calls, (Calls{"down accel", "up accel"}));
}

TEST_F(PointerRouting, UnknownMethodsWarnOnceAtStart) {
    // Lines logged while the fixture loaded its own scene would otherwise be counted among the
    // warnings below.
    w.clear_log();
    ASSERT_TRUE(w.load(R"({"objects": [
      {"name": "Gameplay Script", "components": [{"class": "Recorder"}]},
      {"name": "Menu", "components": [{"class": "Canvas"}], "children": [
        {"name": "Play", "components": [{"class": "UiRect"}, {"class": "UiImage"},
          {"class": "UiButton", "on_click": [
            {"target": "Gameplay Script", "method": "pause_game_play"},
            {"target": "Gameplay Script", "method": "pause_game_plya"}]}]},
        {"name": "Hold", "components": [{"class": "UiRect", "position": [0, 150]}, {"class": "UiImage"},
          {"class": "UiPointerEvents", "on_pointer_up": [{"target": "Gameplay Script", "method": "nope"}]}]}]}
    ]})"));
    EXPECT_FALSE(w.logged("pause_game_plya"));  // said at start, not at load
    frame();
    const Vec2 middle(640, 360);
    // Each tap runs the whole on_click list, including the entry whose method doesn't exist. Three
    // taps must leave the number of warnings at one for each bad binding, and the "Hold" widget
    // gets its warning without being pressed.
    for (int i = 0; i < 3; ++i) {
        touch_down(0, middle);
        touch_up(0, middle);
    }
    EXPECT_EQ(calls, (Calls{"pause", "pause", "pause"}));  // the good binding still works
    std::vector<std::string> warnings;
    // Searching backwards from position 0 can match only at the start of the line, so this keeps
    // the lines that begin with "warning:".
    for (const std::string& l : w.log())
        if (l.rfind("warning:", 0) == 0) warnings.push_back(l);
    ASSERT_EQ(warnings.size(), 2u) << testing::PrintToString(warnings);
    EXPECT_EQ(warnings[0],
              "warning: UiButton on 'Menu/Play', on_click[1]: 'Gameplay Script' has no method 'pause_game_plya'");
    EXPECT_EQ(warnings[1], "warning: UiPointerEvents on 'Menu/Hold', on_pointer_up[0]: 'Gameplay Script' has no method 'nope'");
}
