/*
 * Writes and applies the follow settings: start() and the two presets only change fields, and
 * late_update() passes them to follow_step with the target. After a preset, heading and height
 * ease to the new view, while the horizontal distance changes at once.
 */
#include "game/cameras/smooth_follow.h"

#include "platform/core/class_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

ENGINE_REGISTER(SmoothFollow);

void SmoothFollow::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("target", target);
    f.field("distance", distance);
    f.field("height", height);
    f.field("heightDamping", heightDamping);
    f.field("rotationDamping", rotationDamping);
    f.method("switchCharacter", &SmoothFollow::switchCharacter);
    f.method("cameraForBus", &SmoothFollow::cameraForBus);
}

void SmoothFollow::start() {
    const std::string& scene = world().scenes().active_name();
    // Names must match whole, so "Level10" keeps its own damping.
    for (const char* slow : {"Level3", "Level6", "Level7", "Level8", "Level11", "Level12"})
        if (scene == slow) rotationDamping = 1;
}

void SmoothFollow::switchCharacter() {
    target = world().find("Train Engine");
    distance = 53.91f;
    height = 18.3f;
    heightDamping = 2;
    rotationDamping = 1;
}

// Unlike switchCharacter, keeps the current target and changes only the framing.
void SmoothFollow::cameraForBus() {
    distance = 14.63f;
    height = 7.15f;
    heightDamping = 2;
    rotationDamping = 1.3f;
}

void SmoothFollow::late_update() {
    if (world().unseen(*this, engine::World::FrameHook::late_update)) return;  // a camera nobody sees need not follow
    // With no target the camera stays where it is.
    if (engine::GameObject* t = target.get())
        follow_step(transform(), t->transform(), settings(), world().time().delta_time);
}
