/*
 * Sends a message to a target object on enable and logs a warning with both object paths when the
 * send reports zero.
 */
#include "platform/core/message_on_enable.h"

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

ENGINE_REGISTER(MessageOnEnable);

void MessageOnEnable::describe(Fields& f) {
    Behaviour::describe(f);
    f.field("target", target);
    f.field("message", message);
}

void MessageOnEnable::on_enable() {
    GameObject* to = target.get();
    // A target that is unset or already destroyed, or an empty message, ends quietly.
    if (!to || message.empty()) return;
    if (world().send_message(*to, message) == 0)
        Log::warning("MessageOnEnable on '" + game_object().path() + "': nothing on '" + to->path() +
                     "' answers '" + message + "'");
}

}  // namespace engine
