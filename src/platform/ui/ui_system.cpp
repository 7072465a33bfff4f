/*
 * Finds what lies under a pointer, routes mouse and touch presses to widgets, and draws the
 * canvases and the GUI pass. begin_frame routes pointers before the focus reads the keys; render
 * settles the focus, then draws canvases, ring and GUI output into one list and flushes it. Hit
 * testing and drawing walk the same tree in opposite orders, so the thing drawn last is hit first,
 * and a change to one walk needs the same change in the other. pointers_ ties each pointer to the
 * object it pressed until release.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <limits>

#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_graphic.h"
#include "platform/ui/ui_pointer_target.h"
#include "platform/ui/ui_rect.h"

namespace engine {

namespace {
constexpr float kRingWidth = 4;                  // design pixels
constexpr float kRingOutline = 1.5f;             // design pixels, the dark edge that shows it on light buttons
const Color kRingColor{1.0f, 0.84f, 0.2f, 1};    // warm yellow
const Color kRingEdge{0.05f, 0.1f, 0.2f, 0.9f};  // dark blue
constexpr int kMouse = std::numeric_limits<int>::min();  // touch ids are never this

Rect rect_of(const GameObject& o, const Rect& parent, Vec2 scale) {
    const UiRect* r = o.get_component<UiRect>();
    // An object without a layout fills its parent.
    return r ? r->layout(parent, scale) : parent;
}

Rect whole_screen(const Screen& s) { return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)}; }

bool has_pointer_target(const GameObject& o) {
    for (const auto& c : o.components())
        if (dynamic_cast<UiPointerTarget*>(c.get()) && !c->marked_for_destruction()) return true;
    return false;
}
}  // namespace

UiSystem::UiSystem(World& world) : System(world) { gui_.begin_frame(world.input(), world.screen()); }

// ---- canvases -------------------------------------------------------------------

void UiSystem::add_canvas(Canvas& canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) canvases_.push_back(&canvas);
}

void UiSystem::remove_canvas(Canvas& canvas) {
    std::erase(canvases_, &canvas);
    // sorted_ may be mid-walk; it is rebuilt before the next use and skips disabled canvases.
    std::replace(sorted_.begin(), sorted_.end(), &canvas, static_cast<Canvas*>(nullptr));
}

void UiSystem::sort_canvases() {
    // Rebuilt on each call, which drops the null entries left by remove_canvas and picks up
    // changed sort orders. Orders 5, 1, 5 become 1, 5, 5 with the first 5 still ahead, because the
    // strict > never swaps equals.
    sorted_.assign(canvases_.begin(), canvases_.end());
    // Insertion sort: stable (equal orders keep waking order) and allocation-free.
    for (size_t i = 1; i < sorted_.size(); ++i)
        for (size_t j = i; j > 0 && sorted_[j - 1]->sort_order > sorted_[j]->sort_order; --j)
            std::swap(sorted_[j - 1], sorted_[j]);
}

const std::vector<Canvas*>& UiSystem::canvases() {
    sort_canvases();
    // The returned list is rewritten by the next raycast, so a caller that hit-tests while walking
    // it needs a copy.
    return sorted_;
}

// ---- hit testing ------------------------------------------------------------------

GameObject* UiSystem::hit(GameObject& node, const Rect& parent, Vec2 scale, bool root, Vec2 p) {
    if (!node.active_in_hierarchy()) return nullptr;
    const Rect r = root ? parent : rect_of(node, parent, scale);
    const Vec2 below = UiRect::scale_below(node, scale);
    // Children are drawn after their parent and in index order, so they are tested first and from
    // the last back. This comes before the parent's own bounds test, so a child sticking out of
    // its parent can still be hit.
    for (size_t i = node.child_count(); i-- > 0;)
        if (GameObject* h = hit(node.child(i), r, below, false, p)) return h;
    if (!r.contains(p.x, p.y)) return nullptr;
    for (const auto& c : node.components())
        if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g && g->raycast_target && g->is_active_and_enabled())
            return &node;
    return nullptr;
}

GameObject* UiSystem::raycast(Vec2 screen_point) {
    sort_canvases();
    const Rect screen = whole_screen(world().screen());
    for (size_t i = sorted_.size(); i-- > 0;) {
        Canvas* c = sorted_[i];
        // Nested canvases are reached through their root, with the scale handed down to them;
        // starting from them too would test them twice.
        if (!c || !c->is_active_and_enabled() || !c->is_root()) continue;
        if (GameObject* h = hit(c->game_object(), screen, Vec2(c->scale_factor()), true, screen_point)) return h;
    }
    return nullptr;
}

GameObject* UiSystem::pointer_target_at(Vec2 screen_point) {
    // Only the top-most graphic is considered. If neither it nor an object above it has a pointer
    // target, the result is null and nothing underneath is tried, which is how a backdrop blocks
    // the widgets it covers.
    for (GameObject* o = raycast(screen_point); o; o = o->parent()) {
        if (has_pointer_target(*o)) return o;
        // The root canvas is checked for a target itself before the climb ends.
        if (const Canvas* c = o->get_component<Canvas>(); c && c->is_root()) break;
    }
    return nullptr;
}

// ---- pointer routing ----------------------------------------------------------------

template <class F>
void UiSystem::for_each_target(GameObject& object, const char* hook, F&& f) {
    // By index: a handler may add components to the object.
    for (size_t i = 0; i < object.components().size(); ++i) {
        auto* t = dynamic_cast<UiPointerTarget*>(object.components()[i].get());
        if (t && !t->marked_for_destruction()) world().guarded(*t, hook, [&] { f(*t); });
    }
}

UiSystem::Pointer* UiSystem::pointer(int id) {
    for (Pointer& p : pointers_)
        if (p.id == id) return &p;
    return nullptr;
}

void UiSystem::press(int id, Vec2 at) {
    if (pointer(id)) release(id, at, false);  // a new press of a pointer we thought held
    GameObject* target = pointer_target_at(at);
    // A press on nothing is not recorded, so a finger that starts outside and slides onto a widget
    // never presses it.
    if (!target) return;
    // Recorded before the handlers run, so the list already holds the pointer if one of them looks
    // at it.
    pointers_.push_back({id, target, true, true});
    for_each_target(*target, "pointer down", [](UiPointerTarget& t) { t.pointer_down(); });
}

void UiSystem::move(int id, Vec2 at) {
    Pointer* p = pointer(id);
    if (!p) return;
    p->seen = true;
    GameObject* target = p->held.get();
    if (!target) return;
    // The pointer stays tied to the object it pressed: sliding onto another widget only counts as
    // leaving this one.
    const bool over = pointer_target_at(at) == target;
    // Reports changes only, so each slide off is matched by at most one slide back.
    if (over == p->over) return;
    p->over = over;
    for_each_target(*target, "pointer over", [over](UiPointerTarget& t) { t.pointer_over(over); });
}

void UiSystem::release(int id, Vec2 at, bool may_click) {
    Pointer* p = pointer(id);
    if (!p) return;
    GameObject* target = p->held.get();
    const bool was_over = p->over;
    // Erased before the handlers run, and even if the target is gone. p is invalid from here on,
    // which is why target and was_over were copied first.
    std::erase_if(pointers_, [id](const Pointer& q) { return q.id == id; });
    if (!target) return;
    const bool click = may_click && pointer_target_at(at) == target;
    for_each_target(*target, "pointer up", [&](UiPointerTarget& t) {
        if (!was_over) t.pointer_over(true);  // its hold leaves as it came
        // Read before pointer_up, which may drop the last hold. A target that was not held gets no
        // click.
        const bool pressed_by_us = t.held();
        t.pointer_up();
        if (click && pressed_by_us) t.pointer_click();
    });
}

void UiSystem::click_object(GameObject& object) {
    // Keys press a widget by the same down, up, click sequence as a pointer, but without an entry
    // in pointers_ or a hit test. All targets on the object hear down before the first hears up.
    for_each_target(object, "pointer down", [](UiPointerTarget& t) { t.pointer_down(); });
    for_each_target(object, "pointer up", [](UiPointerTarget& t) {
        const bool pressed_by_us = t.held();
        t.pointer_up();
        if (pressed_by_us) t.pointer_click();
    });
}

void UiSystem::route_mouse() {
    const Input& in = world().input();
    const Vec2 at = in.mouse_position();
    if (in.get_mouse_button_down(0)) press(kMouse, at);
    else if (in.get_mouse_button(0)) move(kMouse, at);
    // Not an else of the press above: a button pressed and let go within one frame must run both,
    // in this order.
    if (in.get_mouse_button_up(0)) release(kMouse, at, true);
    else if (!in.get_mouse_button(0)) release(kMouse, at, false);  // let go unseen (focus lost)
}

void UiSystem::route_touches() {
    // Marks every touch as missing until this frame's events report it; the mouse is exempt, since
    // route_mouse looks after it.
    for (Pointer& p : pointers_) p.seen = p.id == kMouse;
    for (const Touch& t : world().input().touches()) {
        switch (t.phase) {
            case TouchPhase::began: press(t.id, t.position); break;
            case TouchPhase::moved:
            case TouchPhase::stationary: move(t.id, t.position); break;
            case TouchPhase::ended: release(t.id, t.position, true); break;
            case TouchPhase::canceled: release(t.id, t.position, false); break;
        }
    }
    // Touches that vanished without an end are let go without a click, so no widget stays held.
    // The empty position is not used, as release hit-tests only when a click is allowed. The size
    // is checked again because handlers run by release may shrink the list.
    for (size_t i = pointers_.size(); i-- > 0;)
        if (i < pointers_.size() && !pointers_[i].seen) release(pointers_[i].id, {}, false);
}

void UiSystem::begin_frame() {
    const Input& in = world().input();
    // With nothing held and no pointer down, routing has nothing to do.
    const bool mouse_busy = in.mouse_button_active(0);
    if (mouse_busy || !pointers_.empty() || !in.touches().empty()) {
        route_mouse();
        route_touches();
    }
    focus_.update(*this, in);
    gui_.begin_frame(in, world().screen());
}

// ---- drawing ---------------------------------------------------------------------------

void UiSystem::draw(GameObject& node, const Rect& parent, Vec2 scale, bool root, float screen_height) {
    if (!node.active_in_hierarchy()) return;
    // Must match the rectangles computed in hit, or presses would land beside the picture.
    const Rect r = root ? parent : rect_of(node, parent, scale);
    const Rect gui_rect = UiRect::to_gui(r, screen_height);
    for (const auto& c : node.components())
        if (auto* b = dynamic_cast<UiButton*>(c.get())) b->refresh();  // catches fields set from outside
    for (const auto& c : node.components())
        if (auto* g = dynamic_cast<UiGraphic*>(c.get()); g && g->is_active_and_enabled()) g->draw(list_, gui_rect, scale);
    const Vec2 below = UiRect::scale_below(node, scale);
    for (size_t i = 0; i < node.child_count(); ++i) draw(node.child(i), r, below, false, screen_height);
}

void UiSystem::draw_focus_ring(float screen_height) {
    Rect r;
    if (!focus_.ring(r)) return;
    Vec2 scale(1);
    const Canvas* canvas = nullptr;
    // Does not stop at the first canvas found: the last one on the way up is the outermost, whose
    // scale factor the tree is drawn with.
    for (const GameObject* o = &focus_.focused()->game_object(); o; o = o->parent())
        if (const Canvas* c = o->get_component<Canvas>()) canvas = c;
    if (canvas) scale = Vec2(canvas->scale_factor());
    auto frame = [&](const Rect& outer, float width, const Color& c) {
        const Rect g = UiRect::to_gui(outer, screen_height);
        list_.solid({g.x, g.y, g.w, width}, c);
        list_.solid({g.x, g.y + g.h - width, g.w, width}, c);
        // The side strips leave out the corners already covered by the top and bottom ones; drawn
        // twice, the half-transparent edge colour would be darker there.
        list_.solid({g.x, g.y + width, width, g.h - 2 * width}, c);
        list_.solid({g.x + g.w - width, g.y + width, width, g.h - 2 * width}, c);
    };
    const float ring = kRingWidth * scale.x, edge = kRingOutline * scale.x;
    // Grown outwards so the ring does not cover the button. At scale 2 the ring is 8 and the edge
    // 3 pixels, so the rectangle grows by 11 on each side; the inner frame is inset by 3 and ends
    // at the button's border.
    const Rect around{r.x - ring - edge, r.y - ring - edge, r.w + 2 * (ring + edge), r.h + 2 * (ring + edge)};
    frame(around, edge, kRingEdge);
    frame({around.x + edge, around.y + edge, around.w - 2 * edge, around.h - 2 * edge}, ring, kRingColor);
}

void UiSystem::run_gui_pass() {
    // The users are gathered before the first on_gui runs, so what a handler changes cannot
    // disturb the walk over them.
    gui_pass_.clear();
    world().for_each_gui_user([this](Behaviour& b) {
        if (b.started() && !b.skipped_hooks().on_gui) gui_pass_.push_back(&b);
    });
    gui_.begin_pass();
    bool any_skipped = false;
    for (Behaviour* b : gui_pass_) {
        if (!b->is_active_and_enabled()) continue;  // switched off by an earlier one
        gui_.begin_behaviour();
        world().guarded(*b, "on_gui", [&] { b->on_gui(gui_); });
        gui_.end_behaviour();
        // Entries were listed with this flag off, so finding it on means it was set during the
        // pass.
        any_skipped |= b->skipped_hooks().on_gui;
    }
    world().gui_pass_ended(any_skipped);
    gui_.finish();
}

void UiSystem::render() {
    focus_.settle(*this);  // the ring shows where the frame left the panels
    Graphics* g = Graphics::current();
    const Screen& screen = world().screen();
    if (g) {
        list_.begin(*g);
        sort_canvases();
        const Rect whole = whole_screen(screen);
        for (Canvas* c : sorted_)
            if (c && c->is_active_and_enabled() && c->is_root())
                draw(c->game_object(), whole, Vec2(c->scale_factor()), true, whole.h);
        draw_focus_ring(whole.h);
    }
    // Runs without a Graphics too, so on_gui logic still works when nothing can be drawn.
    run_gui_pass();
    if (!g) {
        draw_calls_ = 0;
        return;
    }
    // Added after the canvases and the ring, so GUI output ends up on top of both.
    gui_.emit(list_);
    UiBatch& batch = g->ui();
    batch.begin(Vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)));
    list_.flush(batch);
    batch.end();
    draw_calls_ = batch.draw_calls();
}

}  // namespace engine
