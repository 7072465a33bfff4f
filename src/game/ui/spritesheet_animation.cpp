/*
 * Draws one picture in the GUI pass, placed by fractions of the screen so that it stretches with
 * it.
 */
#include "game/ui/spritesheet_animation.h"

#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/ui/gui.h"

ENGINE_REGISTER(SpritesheetAnimation);

void SpritesheetAnimation::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("texture1", texture1);
    f.field("mainTexture", mainTexture);
    f.field("isActive", isActive);
    f.method("SetActive", &SpritesheetAnimation::SetActive);
}

void SpritesheetAnimation::start() {
    // Overwrites whatever the scene data gave both fields.
    texture1 = kResource;
    mainTexture = texture1;
}

void SpritesheetAnimation::on_gui(engine::Gui& gui) {
    if (world().unseen(*this, engine::World::FrameHook::on_gui)) return;  // a picture only
    if (!isActive) return;
    gui.depth = 2;
    const float w = static_cast<float>(gui.screen_width()), h = static_cast<float>(gui.screen_height());
    // The fractions are the design rectangle over 800 x 480, as 580 / 800 = 0.725; a 1600 x 960
    // screen gives (1160, 110, 202, 74).
    gui.draw_texture({0.725f * w, 0.11458334f * h, 0.12625f * w, 0.077083334f * h}, mainTexture);
}
