/*
 * Enabling hands the listener to the world's AudioSystem; disabling looks the system up first and
 * does nothing when there is none.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"

namespace engine {

ENGINE_REGISTER(AudioListener);

void AudioListener::on_enable() { world().system<AudioSystem>().add(*this); }

void AudioListener::on_disable() {
    if (AudioSystem* s = world().find_system<AudioSystem>()) s->remove(*this);
}

}  // namespace engine
