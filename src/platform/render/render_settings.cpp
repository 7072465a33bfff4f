/*
 * Carries ambient light and fog from scene data or game code to the renderer. While enabled, a
 * component sits in the RenderSystem's live list, which current() searches and from which the
 * system picks the one whose apply() fills the frame's lighting.
 */
#include "platform/render/render_settings.h"

#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace engine {

ENGINE_REGISTER(RenderSettings);

void RenderSettings::describe(Fields& f) {
    Component::describe(f);
    f.field("ambient_light", ambient_light);
    f.field("fog", fog);
    f.field("fog_color", fog_color);
    f.field("fog_density", fog_density);
    // The enum travels as text. It starts as the present mode's name, so a field() call that
    // leaves the string alone puts the same mode back, and an unknown name leaves fog_mode
    // unchanged.
    std::string mode = fog_mode == FogMode::linear ? "linear" : "exp2";
    f.field("fog_mode", mode);
    if (mode == "linear") fog_mode = FogMode::linear;
    else if (mode == "exp2") fog_mode = FogMode::exponential_squared;
    else
        Log::warning("RenderSettings on '" + game_object().path() + "': fog_mode '" + mode +
                     "' is not linear or exp2; kept " + (fog_mode == FogMode::linear ? "linear" : "exp2"));
    f.field("fog_start", fog_start);
    f.field("fog_end", fog_end);
}

void RenderSettings::on_enable() { world().system<RenderSystem>().join(*this); }
void RenderSettings::on_disable() { world().system<RenderSystem>().leave(*this); }

RenderSettings& RenderSettings::current(World& world) {
    // Same order and same test as the RenderSystem's lighting pass, so code changes the settings
    // that are drawn.
    for (RenderSettings* s : world.system<RenderSystem>().live<RenderSettings>())
        if (s->is_active_and_enabled()) return *s;
    return world.create_object("RenderSettings").add_component<RenderSettings>();
}

void RenderSettings::apply(SceneLighting& lighting) const {
    lighting.ambient = ambient_light;
    lighting.fog.enabled = fog;
    lighting.fog.color = fog_color;
    lighting.fog.density = fog_density;
    lighting.fog.mode = fog_mode;
    lighting.fog.start = fog_start;
    lighting.fog.end = fog_end;
}

}  // namespace engine
