/*
 * Answers which root object a collider belongs to and finishes the level for a zone. The level
 * controller is looked up by object name on each call, so a zone needs no stored reference to it.
 */
#include "game/rescue/rescue_zone.h"

#include "game/state/gameplay_script.h"
#include "game/state/scene_helpers.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace rescue_zone {

engine::GameObject& root_of(engine::Collider& other) { return other.root(); }

bool root_tagged(engine::Collider& other, std::string_view tag) { return other.root().compare_tag(tag); }

bool complete_level(engine::Component& zone) {
    engine::GameObject* holder = scene_helpers::find_named(zone.world(), "Gameplay Script", zone);
    auto* level = holder ? holder->get_component<GamePlay_Script>() : nullptr;
    if (!level) {
        // Only a holder without the component is reported here; a null holder just returns false.
        if (holder && zone.world().first_report(zone, "no level controller"))
            engine::Log::warning(std::string(zone.class_name()) + " on '" + zone.game_object().path() +
                                 "': 'Gameplay Script' has no GamePlay_Script");
        return false;
    }
    level->level_complete_dailoug();
    return true;
}

}  // namespace rescue_zone
