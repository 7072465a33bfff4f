#pragma once
// Camera projection and picking maths, no GL. The engine's camera looks along
// its own +z with x right and y up; GL looks down -z, so view_matrix() mirrors z
// and the projections are the usual GL ones (depth -1..1).
#include "platform/core/math.h"
#include "platform/render/rect.h"

namespace engine {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length

    Vec3 point_at(float distance) const { return origin + direction * distance; }
};

// Vertical field of view in degrees (1..179); near and far in metres (0 < near < far).
Mat4 perspective_projection(float fov_y_degrees, float aspect, float near_plane, float far_plane);
// `half_height` metres from the centre to the top edge (> 0).
Mat4 orthographic_projection(float half_height, float aspect, float near_plane, float far_plane);
// World to GL view space for a camera at `position` turned by `rotation`.
Mat4 view_matrix(Vec3 position, const Quat& rotation);

class CameraMath {
public:
    Vec3 position{0};
    Quat rotation = kIdentity;
    bool orthographic = false;
    float fov_y_degrees = 60.0f;  // perspective only, 1..179
    float size = 5.0f;            // orthographic half height in metres
    float near_plane = 0.3f;      // metres
    float far_plane = 1000.0f;    // metres
    Rect viewport{0, 0, 1, 1};    // fractions of the screen, from the bottom-left
    Vec2 screen_size{1280, 720};  // pixels

    Vec3 forward() const { return rotation * Vec3(0, 0, 1); }
    Rect pixel_rect() const;  // viewport in pixels, from the bottom-left
    float aspect() const;
    Mat4 view() const { return view_matrix(position, rotation); }
    Mat4 projection() const;

    // Pixels from the bottom-left of the screen; z is the distance in metres
    // in front of the camera (negative behind it).
    Vec3 world_to_screen(Vec3 world) const;
    // Inverse of world_to_screen: the point at depth z under pixel (x, y).
    Vec3 screen_to_world(Vec3 screen) const;
    // From the near plane through the pixel.
    Ray screen_point_to_ray(Vec2 pixel) const;

private:
    Vec2 pixel_to_ndc(Vec2 pixel) const;
};

}  // namespace engine
