#pragma once
// A camera component: looks along its object's +z with x right and y up.
// Several cameras may exist at once; the game switches views by enabling one
// and disabling the others, and each enabled camera draws into its viewport in
// depth order. The maths works headless, against the screen size the game
// reads (World::screen()); when drawing, against the window's drawable size.
#include <vector>

#include "platform/core/component.h"
#include "platform/render/camera_math.h"
#include "platform/render/renderer.h"

namespace engine {

class Camera : public Component {
    ENGINE_COMPONENT(Camera)
public:
    bool orthographic = false;
    float field_of_view = 60.0f;     // degrees, vertical, 1..179 (perspective)
    float near_clip = 0.3f;          // metres, > 0
    float far_clip = 1000.0f;        // metres, > near_clip
    float orthographic_size = 5.0f;  // metres from the centre to the top edge, > 0
    int depth = 0;                   // draw order: lower first, higher on top
    Rect viewport{0, 0, 1, 1};       // fractions of the screen from the bottom-left
    ClearMode clear = ClearMode::color;
    Color background{0.19f, 0.3f, 0.47f, 1};
    uint32_t culling_mask = ~0u;     // layer bits drawn (bit n is layer n)

    // Scene data: "clear" is "color", "depth" or "nothing"; "viewport" is
    // [x, y, w, h]; "culling_mask" -1 draws every layer.
    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;

    // Pixels from the bottom-left of the screen; z is the distance in metres
    // in front of the camera (negative behind it).
    Vec3 world_to_screen_point(Vec3 world) const;
    // The point `screen.z` metres in front of the camera under pixel (x, y).
    Vec3 screen_to_world_point(Vec3 screen) const;
    // From the near plane through the pixel.
    Ray screen_point_to_ray(Vec2 pixel) const;
    // 0..1 across the viewport from its bottom-left; z as above.
    Vec3 world_to_viewport_point(Vec3 world) const;
    Rect pixel_rect() const;  // the viewport in screen pixels
    int pixel_width() const;
    int pixel_height() const;
    float aspect() const;  // viewport width over height
    Mat4 view_matrix() const;
    Mat4 projection_matrix() const;

    // The lens on a screen of `screen_pixels` (the window's when drawing).
    CameraMath lens(Vec2 screen_pixels) const;
    CameraMath lens() const;  // on World::screen()
    CameraView view(Vec2 screen_pixels) const;

    // The first enabled camera on an active object tagged "MainCamera" (the
    // one enabled earliest), or null.
    static Camera* main(World& world);
    // Every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> all(World& world);
};

}  // namespace engine
