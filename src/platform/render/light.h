#pragma once
// A directional light: it shines along its object's forward (+z). The scene
// is lit by the first enabled light on an active object (the one enabled
// earliest); without one only the ambient light of RenderSettings shows.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Light : public Component {
    ENGINE_COMPONENT(Light)
public:
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1.0f;  // 0..8; 1 with the default ambient takes a white floor in full light to white
    bool shadows = false;    // kept for the game's toggles; shadows are not drawn

    // Scene data also takes "type", which must be "directional".
    void describe(Fields& f) override;
    void on_enable() override;
    void on_disable() override;

    // The way the light travels, unit length.
    Vec3 direction() const;
};

}  // namespace engine
