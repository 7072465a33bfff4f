/*
 * Reads a light's settings from scene data and keeps it listed with the world's RenderSystem
 * exactly while it is enabled.
 */
#include "platform/render/light.h"

#include <string>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace engine {

ENGINE_REGISTER(Light);

void Light::describe(Fields& f) {
    Component::describe(f);
    // The type lives only in this local and is not stored, so another value earns a warning and
    // the light still acts as directional.
    std::string type = "directional";
    f.field("type", type);
    if (type != "directional")
        Log::warning("Light on '" + game_object().path() + "': type '" + type +
                     "' is not drawn; lights here are directional");
    f.field("color", color);
    f.field("intensity", intensity);
    f.field("shadows", shadows);
}

void Light::on_enable() { world().system<RenderSystem>().join(*this); }
void Light::on_disable() { world().system<RenderSystem>().leave(*this); }

Vec3 Light::direction() const { return transform().forward(); }

}  // namespace engine
