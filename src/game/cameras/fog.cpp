/*
 * Writes one colour to both the ambient light and the fog of the world's current render settings
 * on awake.
 */
#include "game/cameras/fog.h"

#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/render/render_settings.h"

ENGINE_REGISTER(Fog);

void Fog::awake() {
    engine::RenderSettings& s = engine::RenderSettings::current(world());
    s.ambient_light = kColour;
    s.fog_density = kDensity;
    s.fog_color = kColour;
    s.fog = true;
}
