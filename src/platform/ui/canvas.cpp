/*
 * Turns the current screen size into one uniform scale between design pixels and real pixels. A
 * canvas registers with the world's UiSystem while it is enabled and leaves it when disabled. The
 * scale is worked out from the screen at every call and not stored, so a resized window needs no
 * update here.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace engine {

ENGINE_REGISTER(Canvas);

void Canvas::describe(Fields& f) {
    Component::describe(f);
    f.field("sort_order", sort_order);
    f.field("scale_mode", scale_mode);
    f.field("match", match);
    f.field("reference_size", reference_size);
}

void Canvas::on_enable() { world().system<UiSystem>().add_canvas(*this); }

void Canvas::on_disable() {
    // This lookup can return null, so disabling a canvas works in a world without a UiSystem.
    if (UiSystem* ui = world().find_system<UiSystem>()) ui->remove_canvas(*this);
}

void Canvas::start() {
    if (scale_mode != "smaller" && scale_mode != "match")
        Log::warning("Canvas on '" + game_object().path() + "': unknown scale_mode '" + scale_mode +
                     "' (expected \"smaller\" or \"match\"); using \"smaller\"");
}

CanvasScaleMode Canvas::mode() const { return scale_mode == "match" ? CanvasScaleMode::match : CanvasScaleMode::smaller; }

float Canvas::scale_for(Vec2 screen, Vec2 reference, CanvasScaleMode mode, float blend) {
    // The clamps keep both ratios above zero: a 0 x 0 screen counts as 1 x 1, so the logarithms
    // below and the division in design_size() stay defined.
    const Vec2 ref = glm::clamp(reference, Vec2(1), Vec2(16384));
    const Vec2 ratio = glm::max(screen, Vec2(1)) / ref;
    if (mode == CanvasScaleMode::smaller) return std::min(ratio.x, ratio.y);
    const float t = clamp01(blend);
    // Ratios 1 and 4 with t = 0.5 have logarithms 0 and 2; their middle is 1, which gives a scale
    // of 2.
    return std::exp2(lerp(std::log2(ratio.x), std::log2(ratio.y), t));
}

float Canvas::scale_factor() const {
    const Screen& s = game_object().world().screen();
    return scale_for(Vec2(static_cast<float>(s.width), static_cast<float>(s.height)), reference_size, mode(), match);
}

Vec2 Canvas::design_size() const {
    const Screen& s = game_object().world().screen();
    return Vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / scale_factor();
}

bool Canvas::is_root() const {
    for (const GameObject* o = game_object().parent(); o; o = o->parent())
        if (o->get_component<Canvas>()) return false;
    return true;
}

}  // namespace engine
