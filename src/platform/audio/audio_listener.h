#pragma once
// The ears of the world, on a camera or the player. Of several enabled
// listeners the one enabled last is heard through; with none, nothing is heard.
// AudioSystem reads its object's position and rotation every frame.
#include "platform/core/component.h"

namespace engine {

class AudioListener final : public Component {
    ENGINE_COMPONENT(AudioListener)
public:
    void on_enable() override;
    void on_disable() override;
};

}  // namespace engine
