#include "game/snow/look_at_target.h"

#include "platform/core/class_registry.h"

ENGINE_REGISTER(LookAtTarget);

void LookAtTarget::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("Target", Target);
    f.field("xOffset", xOffset);
}

void LookAtTarget::update() {
    const engine::Vec3 target = Target->transform().position();
    const engine::Vec3 here = transform().position();
    transform().look_at({target.x - xOffset, here.y, target.z});
}
