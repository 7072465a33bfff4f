/*
 * Steps a vehicle's view index and picks what a following camera looks at.
 */
#include "platform/vehicle/car_cameras.h"

#include <algorithm>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"

namespace engine {

ENGINE_REGISTER(CarCameras);

void CarCameras::describe(Fields& f) {
    Behaviour::describe(f);
    f.field("fixed_cameras", fixed_cameras);
    f.field("look_at_point", look_at_point);
    f.field("view", view);
    f.field("view_count", view_count);
    f.method("next_view", &CarCameras::next_view);
}

void CarCameras::next_view() {
    const int n = std::max(view_count, 1);
    // The second modulo brings negative views back into range: with three views, -5 becomes -4,
    // then -1, and ends as 2.
    view = ((view + 1) % n + n) % n;
}

GameObject& CarCameras::look_at() const {
    GameObject* p = look_at_point.get();
    return p ? *p : game_object();
}

}  // namespace engine
