#pragma once
// Runs the UI: routes fingers and the mouse to canvas widgets, draws every
// canvas and then the GUI pass. Made by the first canvas that wakes; a game
// whose scenes draw only through on_gui should make it at start-up
// (world.system<UiSystem>()) so the GUI pass runs.
//
// Pointer routing, in begin_frame(): a press goes to the topmost raycast
// target under the point (highest sort order canvas first, later siblings
// and children above earlier ones), then to the nearest object at or above
// it that has pointer targets; a hit with none above it just blocks. Each
// finger and the mouse hold their own widget: letting go fires up, plus a
// click when it lets go over the widget it pressed. A touch that is canceled
// or vanishes lets go without a click. Then the keyboard and gamepad move and
// press the focus (see UiFocus); render() rings the focused button.
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/render/rect.h"
#include "platform/ui/gui.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_focus.h"

namespace engine {

class Behaviour;
class Canvas;
class GameObject;
class UiPointerTarget;

class UiSystem : public System {
public:
    explicit UiSystem(World& world);

    int order() const override { return 200; }  // after the 3D cameras
    void begin_frame() override;
    void render() override;

    void add_canvas(Canvas& canvas);
    void remove_canvas(Canvas& canvas);
    // Enabled canvases in drawing order, lowest sort order first.
    const std::vector<Canvas*>& canvases();

    // At a screen point (pixels, bottom-left origin): the object of the
    // topmost raycast target, or null.
    GameObject* raycast(Vec2 screen_point);
    // The object whose pointer targets a press there reaches, or null.
    GameObject* pointer_target_at(Vec2 screen_point);

    // The object's pointer targets hear down, up and click, as from a tap.
    void click_object(GameObject& object);
    UiFocus& focus() { return focus_; }

    Gui& gui() { return gui_; }
    // UI batch draw calls of the last render (0 when headless).
    int draw_calls() const { return draw_calls_; }

private:
    struct Pointer {
        int id;
        Ref<GameObject> held;
        bool over;  // over the held object now
        bool seen;  // still reported by the input this frame
    };
    void sort_canvases();
    Pointer* pointer(int id);
    void press(int id, Vec2 at);
    void move(int id, Vec2 at);
    void release(int id, Vec2 at, bool may_click);
    void route_mouse();
    void route_touches();
    template <class F>
    void for_each_target(GameObject& object, const char* hook, F&& f);
    GameObject* hit(GameObject& node, const Rect& parent, Vec2 scale, bool root, Vec2 p);
    void draw(GameObject& node, const Rect& parent, Vec2 scale, bool root, float screen_height);
    void run_gui_pass();
    void draw_focus_ring(float screen_height);

    std::vector<Canvas*> canvases_;  // enabled, in the order they woke
    std::vector<Canvas*> sorted_;
    std::vector<Pointer> pointers_;
    std::vector<Behaviour*> gui_pass_;
    Gui gui_;
    UiFocus focus_;
    UiDrawList list_;
    int draw_calls_ = 0;
};

}  // namespace engine
