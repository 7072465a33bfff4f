/*
 * Lets the first manager to wake survive scene changes and destroys later copies, so a scene that
 * holds another one does not double the music. The music volume is set again on each level load
 * from the build index. The three public sound methods share play_once, which looks up the audio
 * source on the object at each call.
 */
#include "game/menus/sound_manager_script.h"

#include "platform/core/class_registry.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

ENGINE_REGISTER(SoundManagerScript);

SoundManagerScript* SoundManagerScript::instance = nullptr;

void SoundManagerScript::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("BgSound", BgSound);
    f.field("otherSound", otherSound);
    f.field("ButtonClickedSound", ButtonClickedSound);
    f.field("LevelCompleteSound", LevelCompleteSound);
    f.field("LevelFailSound", LevelFailSound);
    f.method("OnButtonPressedSound", &SoundManagerScript::OnButtonPressedSound);
    f.method("OnLevelComplete", &SoundManagerScript::OnLevelComplete);
    f.method("OnLevelFail", &SoundManagerScript::OnLevelFail);
}

void SoundManagerScript::awake() {
    if (instance) {
        // The first manager keeps its music going; this copy plays nothing.
        world().destroy(game_object());
        // Returning here keeps instance on the first manager and skips the music start below.
        return;
    }
    instance = this;
    world().dont_destroy_on_load(game_object());
    // A first manager that wakes in a scene other than the splash does not start the music here.
    if (world().scenes().active_name() == "SplashScreen") BgSound->play();
}

void SoundManagerScript::on_destroy() {
    // A destroyed duplicate also comes through here and must not clear the pointer to the
    // surviving manager.
    if (instance == this) instance = nullptr;
}

void SoundManagerScript::on_level_was_loaded(int build_index) {
    // Index 2 gives 0.05 and other indexes give 1, so leaving the play scene restores full volume.
    BgSound->set_volume(build_index == 2 ? kPlaySceneVolume : 1.0f);
}

// An unset clip plays nothing (the source would otherwise play its own clip, the music).
void SoundManagerScript::play_once(const std::string& clip) {
    if (clip.empty()) return;
    if (auto* source = game_object().get_component<engine::AudioSource>()) source->play_one_shot(clip);
}

void SoundManagerScript::OnButtonPressedSound() { play_once(ButtonClickedSound); }
void SoundManagerScript::OnLevelComplete() { play_once(LevelCompleteSound); }
void SoundManagerScript::OnLevelFail() { play_once(LevelFailSound); }
