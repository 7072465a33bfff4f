/*
 * Drags the object by the pointer. A press records the pointer and object positions, and each held
 * frame works out the whole move from that pair, so nothing accumulates from frame to frame.
 */
#include "game/cameras/view_drag.h"

#include "game/cameras/primary_pointer.h"
#include "platform/core/class_registry.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"

ENGINE_REGISTER(ViewDrag);

void ViewDrag::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("hit_position", hit_position);
    f.field("current_position", current_position);
    f.field("camera_position", camera_position);
}

void ViewDrag::update() {
    const engine::Input& in = world().input();
    if (primary_pointer::went_down(in)) {
        hit_position = engine::Vec3(primary_pointer::position(in), 0);
        camera_position = transform().position();
    }
    if (primary_pointer::held(in)) {
        current_position = engine::Vec3(primary_pointer::position(in), 0);
        drag();
    }
}

void ViewDrag::drag() {
    engine::Camera* cam = engine::Camera::main(world());
    if (!cam) return;
    // The camera's starting height serves as the depth of both points.
    engine::Vec3 now = current_position, then = hit_position;
    now.z = then.z = camera_position.y;
    // Both points go through the same camera in the same frame, so its own position cancels out of
    // the difference.
    const engine::Vec3 moved = cam->screen_to_world_point(now) - cam->screen_to_world_point(then);
    // The move is subtracted: the camera goes against the finger.
    transform().set_position(camera_position - moved);
}
