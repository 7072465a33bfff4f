/*
 * Places the camera after its primary target each late update, from the map view, a table of view
 * shapes or a fixed watching position. The map view overrides the selected view without changing
 * it. Without a primary target the camera stays put, even in the watching view.
 */
#include "platform/vehicle/camera_rig.h"

#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

ENGINE_REGISTER(CameraRig);

namespace {
struct ViewShape {
    Vec3 offset;  // in the target's frame, metres
    Vec3 look;    // point looked at, target's frame
    bool eased;   // follows with a lag
};
// One row per view except the last, which late_update() handles before it indexes the table.
constexpr ViewShape kShapes[CameraRig::kViews - 1] = {
    {{0, 2.2f, -6}, {0, 1, 2}, true},     // chase
    {{0, 4, -11}, {0, 1, 3}, true},       // far chase
    {{0, 1.3f, 0.3f}, {0, 1.2f, 10}, false},  // driver
    {{0, 0.6f, 2.5f}, {0, 0.6f, 12}, false},  // bumper
    {{6, 2, 0}, {0, 0.8f, 0}, true},      // side
};
}  // namespace

void CameraRig::describe(Fields& f) {
    Behaviour::describe(f);
    f.field("primary_target", primary_target);
    f.field("secondary_target", secondary_target);
    f.field("view", view);
    f.field("map_view", map_view);
    f.field("mirrors", mirrors);
    f.field("image_effects", image_effects);
    f.field("follow_rate", follow_rate);
    f.field("map_height", map_height);
    f.method("next_view", &CameraRig::next_view);
    f.method("set_view", &CameraRig::set_view);
    f.method("toggle_map", &CameraRig::toggle_map);
}

// The second modulo brings a negative view into range: -3 becomes kViews - 2.
void CameraRig::next_view() { view = ((view + 1) % kViews + kViews) % kViews; }

void CameraRig::set_view(int n) {
    if (n < 0 || n >= kViews) {
        Log::warning("CameraRig on '" + game_object().path() + "': there is no view " + std::to_string(n) +
                     " (0.." + std::to_string(kViews - 1) + ")");
        return;
    }
    view = n;
}

void CameraRig::late_update() {
    GameObject* target = primary_target.get();
    if (!target) return;
    Transform& me = transform();
    const Transform& t = target->transform();
    if (map_view) {
        me.set_position(t.position() + Vec3(0, map_height, 0));
        // Looking straight down, the roll comes from the fixed world z axis, so the map does not
        // turn with the target.
        me.set_rotation(look_rotation(Vec3(0, -1, 0), Vec3(0, 0, 1)));
        return;
    }
    const int v = ((view % kViews) + kViews) % kViews;
    if (v == kViews - 1) {
        // Stays where it is and watches.
        GameObject* watched = secondary_target.get();
        me.look_at((watched ? watched : target)->transform().position());
        return;
    }
    const ViewShape& s = kShapes[v];
    const Vec3 wanted = t.transform_point(s.offset);
    const float dt = world().time().delta_time;
    // The exponential makes the lag independent of frame rate: rate 5 over 0.1 s closes about 39%
    // of the gap, as do two steps of 0.05 s towards a still target. The floor keeps a zero or
    // negative rate from stopping the camera or driving it away. The first placement jumps.
    const float k = s.eased && placed_ ? 1 - std::exp(-std::max(follow_rate, 0.01f) * dt) : 1.0f;
    me.set_position(me.position() + (wanted - me.position()) * k);
    // Aims from the position just set, so a lagging camera still points exactly at its look point.
    me.set_rotation(look_rotation(t.transform_point(s.look) - me.position(), t.up()));
    placed_ = true;
}

}  // namespace engine
