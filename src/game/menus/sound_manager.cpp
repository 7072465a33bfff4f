/*
 * Keeps one object with its audio sources alive across scene loads and publishes it through the
 * static instance, which start sets and on_destroy clears.
 */
#include "game/menus/sound_manager.h"

#include "platform/core/class_registry.h"
#include "platform/core/world.h"

ENGINE_REGISTER(SoundManager);

SoundManager* SoundManager::instance = nullptr;

void SoundManager::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("btnSound", btnSound);
    f.field("backgroundSound", backgroundSound);
    f.field("levelFailSound", levelFailSound);
    f.field("levelCompleteSound", levelCompleteSound);
    f.method("ButtonSound", &SoundManager::ButtonSound);
    f.method("LevelFailedSound", &SoundManager::LevelFailedSound);
    f.method("LevelCompletedSound", &SoundManager::LevelCompletedSound);
}

void SoundManager::start() {
    world().dont_destroy_on_load(game_object());
    instance = this;
}

void SoundManager::on_destroy() {
    // A manager that started later may have replaced instance, so an older one being destroyed
    // must leave that pointer alone.
    if (instance == this) instance = nullptr;
}

void SoundManager::ButtonSound() { btnSound->play(); }
void SoundManager::LevelFailedSound() { levelFailSound->play(); }
void SoundManager::LevelCompletedSound() { levelCompleteSound->play(); }
