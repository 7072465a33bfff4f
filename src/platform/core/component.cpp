/*
 * Reaches the world and the transform through the owning object, and turns changes of the enabled
 * flag into activation or deactivation by the world.
 */
#include "platform/core/component.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {

MissingReference::MissingReference(const Component* owner, const char* field)
    : std::runtime_error(std::string("reference '") + field + "' is not set"),
      owner_(owner),
      field_(field) {}

void Component::describe(Fields& f) {
    // Goes through a copy so that a changed value takes the set_enabled() path and is not a bare
    // write to the flag.
    bool on = enabled_;
    f.field("enabled", on);
    if (on != enabled_) set_enabled(on);
}

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }
const std::string& Component::name() const { return object_->name(); }

bool Component::is_active_and_enabled() const {
    return enabled_ && !doomed_ && object_ && object_->active_in_hierarchy();
}

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The flag alone is enough while there is no object, or while a component not yet awoken sits
    // on an inactive one.
    if (!object_ || (!awoken_ && !object_->active_in_hierarchy())) return;
    if (on) object_->world().activate_component(*this);
    else object_->world().deactivate_component(*this);
}

}  // namespace engine
