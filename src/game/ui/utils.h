#pragma once
// The 800 x 480 design screen of the GUI-pass layouts, mapped onto the real
// screen: x and y stretch independently, so the design screen always covers
// the whole real screen.

namespace engine {
class World;
}

class Utils {
public:
    static constexpr float kDesignWidth = 800;
    static constexpr float kDesignHeight = 480;

    // A horizontal design coordinate or width, in real screen pixels.
    static float getX(float valX);
    // A vertical design coordinate or height, in real screen pixels.
    static float getY(float valY);
    // The back key (Escape) went down this frame.
    static bool isBackKeyPressed();

    // The world whose screen and input the statics read (the running game's).
    static void use_world(engine::World* world);
};
