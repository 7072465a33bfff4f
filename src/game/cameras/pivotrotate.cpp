/*
 * Turns the pivot to fixed headings about the vertical axis. Each method replaces the local
 * rotation instead of adding to it, so the order of earlier calls does not matter.
 */
#include "game/cameras/pivotrotate.h"

#include "platform/core/class_registry.h"
#include "platform/core/transform.h"

ENGINE_REGISTER(Pivotrotate);

void Pivotrotate::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("CameraMove", CameraMove);
    f.field("CameraMovefront", CameraMovefront);
    f.method("SetcameraFlag", &Pivotrotate::SetcameraFlag);
    f.method("SetCameraFlagfront", &Pivotrotate::SetCameraFlagfront);
    f.method("SetCameraSlightRight", &Pivotrotate::SetCameraSlightRight);
}

void Pivotrotate::SetcameraFlag() { transform().set_local_rotation(engine::angle_axis_degrees(180, {0, 1, 0})); }
void Pivotrotate::SetCameraFlagfront() { transform().set_local_rotation(engine::kIdentity); }
// -165 degrees is the same heading as 195, 15 degrees past the 180 of SetcameraFlag.
void Pivotrotate::SetCameraSlightRight() { transform().set_local_rotation(engine::angle_axis_degrees(-165, {0, 1, 0})); }

void Pivotrotate::update() {
    if (CameraMovefront) CameraMovefront = false;
}
