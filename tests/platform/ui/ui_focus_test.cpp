// The keyboard and gamepad focus on a small menu, headless, through the real
// frame loop: where the keys and pad move it, what they press, and when it
// shows at all.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/game_object.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"
#include "ui_test_scene.h"

using namespace engine;
using testing_support::TestWorld;
using ui_test::calls;
using Calls = std::vector<std::string>;

namespace {

// A button 100 x 60 at (x, y) from the centre, recording its own press.
std::string button(const char* name, int x, int y, const char* extra = "") {
    return std::string(R"({"name": ")") + name + R"(", "components": [
      {"class": "UiRect", "position": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [100, 60]},
      {"class": "UiImage"},
      {"class": "UiButton", )" + extra + R"("on_click": [{"target": "Recorder", "method": "pressed_by", "arg_object": "."}]}]})";
}

// Back sits top-left; the grid A1 A2 A3 over B1 B2 B3, 150 px apart, where A3
// never takes focus and B3 is switched off. Dialog covers the menu when shown;
// Overlay is a canvas above it.
std::string menu_scene() {
    return R"({"objects": [
  {"name": "Recorder", "components": [{"class": "Recorder"}]},
  {"name": "Menu", "components": [{"class": "Canvas"}], "children": [
    {"name": "Back", "components": [
      {"class": "UiRect", "anchor_min": [0, 1], "anchor_max": [0, 1], "pivot": [0, 1], "position": [10, -10], "size": [100, 50]},
      {"class": "UiImage"},
      {"class": "UiButton", "focus": "back", "on_click": [{"target": "Recorder", "method": "pressed_by", "arg_object": "."}]}]},
    )" + button("A1", -150, 60) + ",\n" + button("A2", 0, 60) + ",\n" + button("A3", 150, 60, R"("focus": "none", )") +
           ",\n" + button("B1", -150, -60) + ",\n" + button("B2", 0, -60) + ",\n" +
           button("B3", 150, -60, R"("interactable": false, )") + R"(,
    {"name": "Dialog", "active": false, "components": [
      {"class": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "size": [0, 0]},
      {"class": "UiImage", "color": [0, 0, 0, 0.5]}], "children": [
      )" + button("Yes", -80, 0) + ",\n" + button("No", 80, 0, R"("focus": "back", )") + R"(]}]},
  {"name": "Overlay", "active": false, "components": [{"class": "Canvas", "sort_order": 5}], "children": [
    )" + button("Close", 300, 180) + R"(]}
]})";
}

class UiFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        w->screen() = {800, 480};
        ASSERT_TRUE(w.load(menu_scene()));
        w.frames(1);
    }
    void frame(const std::function<void(Input&)>& feed = {}) { w->frame(1.0f / 60, feed); }
    // A key or pad button down for one frame, then let go.
    void tap(const std::function<void(Input&, bool)>& set) {
        frame([&](Input& in) { set(in, true); });
        frame([&](Input& in) { set(in, false); });
    }
    void key(Key k) { tap([k](Input& in, bool down) { in.set_key(k, down); }); }
    void pad(PadButton b) { tap([b](Input& in, bool down) { in.set_pad_button(b, down); }); }
    void click_nowhere() {
        frame([](Input& in) {
            in.set_mouse_position({400, 470});
            in.set_mouse_button(0, true);
        });
        frame([](Input& in) { in.set_mouse_button(0, false); });
    }
    UiFocus& focus() { return w->system<UiSystem>().focus(); }
    UiButton& button_at(std::string_view path) { return *w.object(path).get_component<UiButton>(); }
    std::string focused() {
        const UiButton* b = focus().focused();
        return b ? b->game_object().path() : "none";
    }
    TestWorld w;
};

using Feed = std::function<void(Input&, bool)>;
Feed key_feed(Key k) {
    return [k](Input& in, bool down) { in.set_key(k, down); };
}
Feed pad_feed(PadButton b) {
    return [b](Input& in, bool down) { in.set_pad_button(b, down); };
}

}  // namespace

TEST_F(UiFocusTest, TheFirstPressOnlyShowsTheFocusOnTheFirstButtonThatIsNotBack) {
    struct Case {
        const char* what;
        Feed feed;
    };
    const Case cases[] = {
        {"enter", key_feed(Key::enter)},     {"space", key_feed(Key::space)},
        {"down", key_feed(Key::down)},       {"tab", key_feed(Key::tab)},
        {"pad a", pad_feed(PadButton::a)},   {"d-pad left", pad_feed(PadButton::dpad_left)},
        {"stick up", pad_feed(PadButton::stick_up)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        click_nowhere();  // hides what the last case showed
        calls.clear();
        EXPECT_EQ(focused(), "none");
        tap(c.feed);
        EXPECT_EQ(focused(), "Menu/A1");
        EXPECT_TRUE(calls.empty());
    }
    key(Key::enter);
    pad(PadButton::a);
    EXPECT_EQ(calls, (Calls{"pressed_by Menu/A1", "pressed_by Menu/A1"}));
}

TEST_F(UiFocusTest, ArrowsDpadAndStickGoToTheNearestFocusableButtonThatWay) {
    struct Case {
        const char* from;
        Feed feed;
        const char* to;
    };
    const Case cases[] = {
        {"Menu/A1", key_feed(Key::right), "Menu/A2"},
        {"Menu/A1", pad_feed(PadButton::dpad_down), "Menu/B1"},
        {"Menu/B2", pad_feed(PadButton::stick_up), "Menu/A2"},
        {"Menu/B2", key_feed(Key::left), "Menu/B1"},
        {"Menu/A1", key_feed(Key::up), "Menu/Back"},
        {"Menu/Back", key_feed(Key::down), "Menu/A1"},
        // A3 takes no focus and B3 is switched off: nothing lies right of A2 or B2.
        {"Menu/A2", key_feed(Key::right), "Menu/A2"},
        {"Menu/B2", pad_feed(PadButton::stick_right), "Menu/B2"},
        {"Menu/B1", pad_feed(PadButton::dpad_down), "Menu/B1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        focus().focus_on(button_at(c.from));
        tap(c.feed);
        EXPECT_EQ(focused(), c.to);
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(UiFocusTest, TabStepsInDrawingOrderAndWraps) {
    focus().focus_on(button_at("Menu/B1"));
    key(Key::tab);
    EXPECT_EQ(focused(), "Menu/B2");
    key(Key::tab);
    EXPECT_EQ(focused(), "Menu/Back");
    frame([](Input& in) { in.set_key(Key::left_shift, true); });
    key(Key::tab);
    EXPECT_EQ(focused(), "Menu/B2");
}

TEST_F(UiFocusTest, APanelOrACanvasOnTopTakesTheFocusAndBackPressesItsBackButton) {
    focus().focus_on(button_at("Menu/A2"));
    w.object("Menu/Dialog").set_active(true);
    frame();
    EXPECT_EQ(focused(), "Menu/Dialog/Yes");  // the menu under the dialog's backdrop is out of reach
    key(Key::down);
    EXPECT_EQ(focused(), "Menu/Dialog/Yes");
    key(Key::escape);
    pad(PadButton::b);
    EXPECT_EQ(calls, (Calls{"pressed_by Menu/Dialog/No", "pressed_by Menu/Dialog/No"}));

    w.object("Menu/Dialog").set_active(false);
    w.object("Overlay").set_active(true);
    frame();
    EXPECT_EQ(focused(), "Overlay/Close");  // the top canvas, though it covers little
    w.object("Overlay").set_active(false);
    frame();
    EXPECT_EQ(focused(), "Menu/A1");
    calls.clear();
    pad(PadButton::b);  // the menu's own way back
    EXPECT_EQ(calls, Calls{"pressed_by Menu/Back"});
}

TEST_F(UiFocusTest, APointerOrNothingToFocusHidesItUntilTheNextPress) {
    focus().focus_on(button_at("Menu/A2"));
    click_nowhere();
    EXPECT_EQ(focused(), "none");

    // As while a level is driven: no button can take focus, so the arrows move none.
    focus().focus_on(button_at("Menu/A2"));
    for (const char* name : {"Back", "A1", "A2", "B1", "B2"}) w.object(std::string("Menu/") + name).set_active(false);
    frame();
    EXPECT_EQ(focused(), "none");
    key(Key::left);
    EXPECT_EQ(focused(), "none");
    // A button that comes back waits for a press before the focus shows, and
    // that press does not press it.
    w.object("Menu/B1").set_active(true);
    frame();
    EXPECT_EQ(focused(), "none");
    key(Key::space);
    EXPECT_EQ(focused(), "Menu/B1");
    EXPECT_TRUE(calls.empty());
}
