#include "game/snow/look_at_target.h"

#include "platform/core/class_registry.h"

ENGINE_REGISTER(LookAtTarget);

void LookAtTarget::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Target", Target);
    f.field("xOffset", xOffset);
}

void LookAtTarget::update() {
    if (!Target) return;  // nothing to point at yet
    const engine::Vec3 target = Target->transform().position();
    const engine::Vec3 here = transform().position();
    const engine::Vec3 aim{target.x - xOffset, here.y, target.z};
    if (glm::length(aim - here) < 1e-3f) return;  // right over it: keep the last heading
    transform().look_at(aim);
}
