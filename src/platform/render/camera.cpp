/*
 * Hands the camera's public fields to the scene data, to the projection maths and to the renderer.
 * Each query copies the current fields and the object's transform into a new CameraMath, so a
 * changed field shows in the next call and there is no cache to refresh. Enabling joins the
 * world's RenderSystem and disabling leaves it. The static lookups walk that system's live cameras
 * and filter them again.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace engine {

ENGINE_REGISTER(Camera);

namespace {

// These names are both what describe() hands out and what parse_clear() compares against, so
// changing one breaks scene data that holds the old word.
const char* clear_name(ClearMode mode) {
    switch (mode) {
        case ClearMode::color: return "color";
        case ClearMode::depth_only: return "depth";
        case ClearMode::nothing: return "nothing";
    }
    return "color";
}

// Leaves `out` untouched on an unknown word, and describe() relies on that to keep the old mode.
bool parse_clear(const std::string& text, ClearMode& out) {
    for (ClearMode m : {ClearMode::color, ClearMode::depth_only, ClearMode::nothing})
        if (text == clear_name(m)) {
            out = m;
            return true;
        }
    return false;
}

}  // namespace

void Camera::describe(Fields& f) {
    Component::describe(f);
    f.field("orthographic", orthographic);
    f.field("field_of_view", field_of_view);
    f.field("near_clip", near_clip);
    f.field("far_clip", far_clip);
    f.field("orthographic_size", orthographic_size);
    f.field("depth", depth);
    // A field call may change the value it is given, so the rect goes through a list and is copied
    // back only if it still has four numbers.
    std::vector<float> rect{viewport.x, viewport.y, viewport.w, viewport.h};
    f.field("viewport", rect);
    if (rect.size() == 4) viewport = {rect[0], rect[1], rect[2], rect[3]};
    else Log::warning("Camera on '" + game_object().path() + "': viewport needs [x, y, w, h]; kept the old one");
    std::string mode = clear_name(clear);
    f.field("clear", mode);
    if (!parse_clear(mode, clear))
        Log::warning("Camera on '" + game_object().path() + "': clear '" + mode +
                     "' is not color, depth or nothing; kept " + clear_name(clear));
    f.field("background", background);
    // The mask passes through a signed int with its bits unchanged: ~0u goes out as -1, and -1
    // comes back as all 32 bits set.
    int mask = static_cast<int>(culling_mask);
    f.field("culling_mask", mask);
    culling_mask = static_cast<uint32_t>(mask);
}

void Camera::on_enable() { world().system<RenderSystem>().join(*this); }
void Camera::on_disable() { world().system<RenderSystem>().leave(*this); }

CameraMath Camera::lens(Vec2 screen_pixels) const {
    CameraMath m;
    m.position = transform().position();
    m.rotation = transform().rotation();
    m.orthographic = orthographic;
    m.fov_y_degrees = field_of_view;
    m.size = orthographic_size;
    m.near_plane = near_clip;
    m.far_plane = far_clip;
    m.viewport = viewport;
    m.screen_size = screen_pixels;
    return m;
}

CameraMath Camera::lens() const {
    const Screen& s = world().screen();
    return lens(Vec2(static_cast<float>(s.width), static_cast<float>(s.height)));
}

CameraView Camera::view(Vec2 screen_pixels) const {
    const CameraMath m = lens(screen_pixels);
    CameraView v;
    v.view = m.view();
    v.projection = m.projection();
    v.viewport = viewport;
    v.clear = clear;
    v.clear_color = background;
    v.depth = depth;
    v.culling_mask = culling_mask;
    return v;
}

Vec3 Camera::world_to_screen_point(Vec3 world_point) const { return lens().world_to_screen(world_point); }
Vec3 Camera::screen_to_world_point(Vec3 screen) const { return lens().screen_to_world(screen); }
Ray Camera::screen_point_to_ray(Vec2 pixel) const { return lens().screen_point_to_ray(pixel); }

Vec3 Camera::world_to_viewport_point(Vec3 world_point) const {
    const CameraMath m = lens();
    const Vec3 s = m.world_to_screen(world_point);
    const Rect r = m.pixel_rect();
    // With a viewport of {0.5, 0, 0.5, 1} on a 1280 by 720 screen the rect starts at x 640 and is
    // 640 wide, so screen x 960 gives 0.5. An empty rect gives 0 instead of a division by zero.
    return {r.w > 0 ? (s.x - r.x) / r.w : 0, r.h > 0 ? (s.y - r.y) / r.h : 0, s.z};
}

Rect Camera::pixel_rect() const { return lens().pixel_rect(); }
int Camera::pixel_width() const { return static_cast<int>(std::lround(pixel_rect().w)); }
int Camera::pixel_height() const { return static_cast<int>(std::lround(pixel_rect().h)); }
float Camera::aspect() const { return lens().aspect(); }
Mat4 Camera::view_matrix() const { return lens().view(); }
Mat4 Camera::projection_matrix() const { return lens().projection(); }

Camera* Camera::main(World& world) {
    // A world without a render system has no cameras to search, so the answer is null.
    const RenderSystem* system = world.find_system<RenderSystem>();
    if (!system) return nullptr;
    for (Camera* c : system->live<Camera>())
        if (c->is_active_and_enabled() && c->game_object().compare_tag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::all(World& world) {
    std::vector<Camera*> out;
    if (const RenderSystem* system = world.find_system<RenderSystem>())
        for (Camera* c : system->live<Camera>())
            if (c->is_active_and_enabled()) out.push_back(c);
    return out;
}

}  // namespace engine
