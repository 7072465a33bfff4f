/*
 * Hands the MC object over between its SmoothFollow and the Inside anchor. The follow is switched
 * off while pinned, since both would set the position.
 */
#include "game/cameras/smooth_follow_on_off.h"

#include "game/cameras/smooth_follow.h"
#include "platform/core/class_registry.h"

ENGINE_REGISTER(SmoothFollowOnOff);

void SmoothFollowOnOff::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("MC", MC);
    f.field("Inside", Inside);
    f.field("boat1", boat1);
    f.field("GP", GP);
    f.field("isenable", isenable);
    f.method("EnableSmoothFollow", &SmoothFollowOnOff::EnableSmoothFollow);
    f.method("DisableSmoothFollow", &SmoothFollowOnOff::DisableSmoothFollow);
}

void SmoothFollowOnOff::EnableSmoothFollow() {
    if (auto* follow = MC->get_component<SmoothFollow>()) follow->set_enabled(true);
    isenable = false;
}

void SmoothFollowOnOff::DisableSmoothFollow() {
    if (auto* follow = MC->get_component<SmoothFollow>()) follow->set_enabled(false);
    // The flag is true while the follow is off, and it is what makes update pin the object.
    isenable = true;
}

void SmoothFollowOnOff::update() {
    // Only the position is copied; the rotation stays as it was.
    if (isenable) MC->transform().set_position(Inside->transform().position());
}
