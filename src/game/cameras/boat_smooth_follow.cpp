/*
 * Points the shared follow camera at the object whose name is stored in the settings, then moves
 * it with the common follow_step. The target is looked up by name in awake and again in
 * late_update.
 */
#include "game/cameras/boat_smooth_follow.h"

#include "game/state/stored_keys.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"

ENGINE_REGISTER(boat::SmoothFollow);

namespace boat {

void SmoothFollow::describe(engine::Fields& f) {
    ::SmoothFollow::describe(f);
    f.method("CameraSwitchBoat1", &SmoothFollow::CameraSwitchBoat1);
    f.method("CameraSwitchBoat2", &SmoothFollow::CameraSwitchBoat2);
    f.method("CameraSwitchBoat3", &SmoothFollow::CameraSwitchBoat3);
    f.method("CameraSwitchBoat4", &SmoothFollow::CameraSwitchBoat4);
    f.method("CameraSwitch", &SmoothFollow::CameraSwitch);
    f.method("CameraSwitch1", &SmoothFollow::CameraSwitch1);
    f.method("DisableSF", &SmoothFollow::DisableSF);
    f.method("EnableSF", &SmoothFollow::EnableSF);
}

void SmoothFollow::awake() { target_selected_car(); }

// A target found here lasts until the next late_update, which puts the stored vehicle back.
void SmoothFollow::target_named(const char* name) { target = world().find(name); }

void SmoothFollow::target_selected_car() {
    target = world().find(world().settings().get_string(stored_keys::selected_car));
}

void SmoothFollow::late_update() {
    if (!target) return;
    target_selected_car();
    // The lookup just made may have found nothing, so the target is tested again before its
    // transform is used.
    if (engine::GameObject* t = target.get())
        follow_step(transform(), t->transform(), settings(), world().time().delta_time);
}

}  // namespace boat
