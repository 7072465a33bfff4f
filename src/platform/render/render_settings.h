#pragma once
// The scene's ambient light and fog. Game code reaches them through
// RenderSettings::current(world) to switch fog on or change its colour; the
// first enabled RenderSettings on an active object is the one drawn.
#include "platform/core/component.h"
#include "platform/render/renderer.h"

namespace engine {

class RenderSettings : public Component {
    ENGINE_COMPONENT(RenderSettings)
public:
    Color ambient_light{0.3f, 0.33f, 0.38f, 1};
    bool fog = false;
    Color fog_color{0.8f, 0.85f, 0.9f, 1};
    float fog_density = 0.01f;  // 1/metres, 0..1, exp2 fog
    FogMode fog_mode = FogMode::exponential_squared;
    float fog_start = 20.0f;    // metres, linear fog
    float fog_end = 300.0f;     // metres, linear fog, > fog_start

    // Scene data: "fog_mode" is "linear" or "exp2".
    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;

    // The scene's settings. When the scene has none, they are made on a new
    // object "RenderSettings" of the current scene, so what code sets shows.
    static RenderSettings& current(World& world);
    // Copies ambient light and fog into what the renderer reads.
    void apply(SceneLighting& lighting) const;
};

}  // namespace engine
