#include "game/cameras/camera_switch.h"

#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"
#include "platform/ui/ui_system.h"

ENGINE_REGISTER(CameraSwitch);

namespace {
constexpr float kRayLength = 100000;  // metres: as good as unlimited

// Where the primary pointer went down this frame: the first touch landing, or
// the left mouse button.
bool primary_pointer_down(const engine::Input& in, engine::Vec2& at) {
    if (in.touch_count() > 0 && in.touch(0).phase == engine::TouchPhase::began) {
        at = in.touch(0).position;
        return true;
    }
    at = in.mouse_position();
    return in.get_mouse_button_down(0);
}
}  // namespace

void CameraSwitch::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("camSwitch", camSwitch);
    f.field("outsidecamera", outsidecamera);
    f.field("insidecamera", insidecamera);
    f.field("hcamera", hcamera);
    f.field("hit", hit);
    f.field("cameraflag", cameraflag);
}

void CameraSwitch::update() {
    engine::Vec2 at;
    if (!primary_pointer_down(world().input(), at)) return;
    // A tap on a HUD button is the button's, even over the switch.
    if (auto* ui = world().find_system<engine::UiSystem>(); ui && ui->raycast(at)) return;
    const engine::Ray ray = hcamera->screen_point_to_ray(at);
    const engine::QueryFilter zones_too{.hit_triggers = true};  // the switch is a trigger zone
    const auto h = world().system<engine::PhysicsWorld>().raycast(ray.origin, ray.direction, kRayLength, zones_too);
    hit = h ? h->game_object() : nullptr;
    if (!h || hit.get() != &*camSwitch) return;
    toggle();
}

void CameraSwitch::toggle() {
    if (cameraflag) {
        insidecamera->set_active(true);
        outsidecamera->set_active(false);
        cameraflag = false;
    } else {
        insidecamera->set_active(false);
        outsidecamera->set_active(true);
        cameraflag = true;
    }
}
