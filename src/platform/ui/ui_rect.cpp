/*
 * Computes UI rectangles from anchors, pivot, size and scale. resolve() climbs to the root canvas,
 * then lays out each level on the way back down, carrying the rectangle and the scale together.
 * All of it works with y up; only gui_rect() flips the result.
 */
#include "platform/ui/ui_rect.h"

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"

namespace engine {

ENGINE_REGISTER(UiRect);

void UiRect::describe(Fields& f) {
    Component::describe(f);
    f.field("anchor_min", anchor_min);
    f.field("anchor_max", anchor_max);
    f.field("pivot", pivot);
    f.field("position", position);
    f.field("size", size);
}

// Across an 800 pixel parent at scale 1, anchors 0 and 1 with size -20 and a centred pivot give
// extent 780, pivot point 400 and left edge 10. A local scale of 0.5 then gives width 390 and left
// edge 205.
Rect UiRect::layout(const Rect& parent, Vec2 scale) const {
    const Vec2 origin(parent.x, parent.y), span(parent.w, parent.h);
    const Vec2 lo = origin + anchor_min * span;
    const Vec2 hi = origin + anchor_max * span;
    // A negative size larger than the stretched span gives an empty rectangle, not an inverted
    // one.
    const Vec2 extent = glm::max(hi - lo + size * scale, Vec2(0));
    const Vec2 pivot_point = lo + (hi - lo) * pivot + position * scale;
    const Vec3 own = game_object().transform().local_scale();
    const Vec2 scaled = extent * Vec2(own.x, own.y);
    const Vec2 corner = pivot_point - scaled * pivot;
    // A negative scale mirrors; the rectangle stays the same area.
    return {std::min(corner.x, corner.x + scaled.x), std::min(corner.y, corner.y + scaled.y), std::abs(scaled.x),
            std::abs(scaled.y)};
}

Vec2 UiRect::scale_below(const GameObject& object, Vec2 scale) {
    if (!object.get_component<UiRect>()) return scale;
    // A canvas's own rectangle is the screen, whatever its transform says.
    if (const Canvas* canvas = object.get_component<Canvas>(); canvas && canvas->is_root()) return scale;
    const Vec3 own = object.transform().local_scale();
    return scale * glm::abs(Vec2(own.x, own.y));
}

bool UiRect::resolve(const GameObject& object, Rect& screen_rect, Vec2& scale) {
    const Screen& screen = object.world().screen();
    const Rect whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    if (const Canvas* canvas = object.get_component<Canvas>(); canvas && canvas->is_root()) {
        screen_rect = whole;
        scale = Vec2(canvas->scale_factor());
        return true;
    }
    // Every level resets both outputs on failure, so screen_rect() can ignore the result and still
    // return the whole screen.
    if (!object.parent() || !resolve(*object.parent(), screen_rect, scale)) {
        screen_rect = whole;
        scale = Vec2(1);
        return false;
    }
    // The parent's local scale enters here; the object's own is applied inside layout(), so
    // neither counts twice.
    scale = scale_below(*object.parent(), scale);
    if (const UiRect* own = object.get_component<UiRect>()) screen_rect = own->layout(screen_rect, scale);
    return true;
}

Rect UiRect::screen_rect() const {
    Rect r;
    Vec2 s;
    resolve(game_object(), r, s);
    return r;
}

Rect UiRect::gui_rect() const {
    return to_gui(screen_rect(), static_cast<float>(game_object().world().screen().height));
}

}  // namespace engine
