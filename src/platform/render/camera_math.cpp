/*
 * Builds the view and projection matrices and uses them in both directions, from world to pixels
 * and from pixels back to a ray or a point. Both directions go through normalised device
 * coordinates (-1..1 across the viewport) and share pixel_rect(), so they stay inverse to each
 * other only while they agree on it. Degenerate sizes and clip distances are raised to small
 * positive values before they reach a division.
 */
#include "platform/render/camera_math.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

namespace {
constexpr float kMinDepthRange = 1e-4f;  // metres between near and far, at least

// Near is fixed first because far is measured from it: 0 and 0 become 0.0001 and 0.0002.
void sanitise(float& near_plane, float& far_plane) {
    near_plane = std::max(near_plane, 1e-4f);
    far_plane = std::max(far_plane, near_plane + kMinDepthRange);
}
}  // namespace

Mat4 perspective_projection(float fov_y_degrees, float aspect, float near_plane, float far_plane) {
    sanitise(near_plane, far_plane);
    const float fov = glm::radians(std::clamp(fov_y_degrees, 1.0f, 179.0f));
    return glm::perspective(fov, std::max(aspect, 1e-4f), near_plane, far_plane);
}

Mat4 orthographic_projection(float half_height, float aspect, float near_plane, float far_plane) {
    sanitise(near_plane, far_plane);
    const float h = std::max(half_height, 1e-4f), w = h * std::max(aspect, 1e-4f);
    return glm::ortho(-w, w, -h, h, near_plane, far_plane);
}

Mat4 view_matrix(Vec3 position, const Quat& rotation) {
    // Normalising keeps a drifted quaternion from adding scale to the matrix.
    const Mat4 world = glm::translate(Mat4(1), position) * glm::mat4_cast(glm::normalize(rotation));
    // The mirror is leftmost, so it acts last, in camera space: a point 5 m ahead ends at z = -5.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(world);
}

Rect CameraMath::pixel_rect() const {
    return {viewport.x * screen_size.x, viewport.y * screen_size.y, viewport.w * screen_size.x,
            viewport.h * screen_size.y};
}

float CameraMath::aspect() const {
    const Rect r = pixel_rect();
    return r.h > 0 ? r.w / r.h : 1.0f;
}

Mat4 CameraMath::projection() const {
    return orthographic ? orthographic_projection(size, aspect(), near_plane, far_plane)
                        : perspective_projection(fov_y_degrees, aspect(), near_plane, far_plane);
}

Vec2 CameraMath::pixel_to_ndc(Vec2 pixel) const {
    const Rect r = pixel_rect();
    // On a full 1280 by 720 viewport pixel (320, 540) gives (-0.5, 0.5). Pixels outside the
    // viewport go beyond -1..1.
    return {(pixel.x - r.x) / std::max(r.w, 1e-6f) * 2.0f - 1.0f, (pixel.y - r.y) / std::max(r.h, 1e-6f) * 2.0f - 1.0f};
}

Vec3 CameraMath::world_to_screen(Vec3 world) const {
    const Vec4 view_pos = view() * Vec4(world, 1);
    Vec4 clip = projection() * view_pos;
    // A point in the camera's plane has no screen position; keep it finite.
    if (std::abs(clip.w) < 1e-7f) clip.w = 1e-7f;
    const Vec3 ndc = Vec3(clip) / clip.w;
    const Rect r = pixel_rect();
    return {r.x + (ndc.x * 0.5f + 0.5f) * r.w, r.y + (ndc.y * 0.5f + 0.5f) * r.h, -view_pos.z};
}

Ray CameraMath::screen_point_to_ray(Vec2 pixel) const {
    const Vec2 ndc = pixel_to_ndc(pixel);
    // The ray joins the unprojected points at depth -1 and 1, which serves perspective and
    // orthographic lenses alike.
    const Mat4 inv = glm::inverse(projection() * view());
    Vec4 a = inv * Vec4(ndc, -1, 1);
    Vec4 b = inv * Vec4(ndc, 1, 1);
    const Vec3 near_point = Vec3(a) / a.w, far_point = Vec3(b) / b.w;
    return {near_point, glm::normalize(far_point - near_point)};
}

Vec3 CameraMath::screen_to_world(Vec3 screen) const {
    const Ray ray = screen_point_to_ray(Vec2(screen));
    const Vec3 f = forward();
    const float along = glm::dot(ray.direction, f);
    if (std::abs(along) < 1e-7f) return ray.origin;
    const float start_depth = glm::dot(ray.origin - position, f);
    // `screen.z` is measured along the view axis, not along the ray. For depth 10, a ray starting
    // at depth 0.3 with `along` 0.5 must run 9.7 / 0.5 = 19.4 m.
    return ray.point_at((screen.z - start_depth) / along);
}

}  // namespace engine
