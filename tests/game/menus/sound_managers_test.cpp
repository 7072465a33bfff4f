/*
 * Checks when the two sound managers start, keep, silence and restart their sounds. Scenes are
 * loaded with an explicit name and build index, because SoundManagerScript goes by these to decide
 * on playing and loudness. Its music outlives scene loads, so the tests load further scenes into
 * the same world and look at the same source again. Overlapping sounds are told from restarted
 * ones by counting the voices in the silent backend.
 */
#include <gtest/gtest.h>

#include "game/menus/sound_manager.h"
#include "game/menus/sound_manager_script.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/silent_backend.h"
#include "platform/core/scene_manager.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

constexpr const char* kMusic = R"({"objects": [
  {"name": "Music", "components": [
    {"class": "AudioSource", "clip": "music", "loop": true, "volume": 0.6, "play_on_awake": false},
    {"class": "SoundManagerScript", "BgSound": "Music", "ButtonClickedSound": "click",
     "LevelCompleteSound": "level_complete", "LevelFailSound": "level_fail"}]}]})";

AudioSource& music(TestWorld& w) { return *w.object("Music").get_component<AudioSource>(); }
// The cast is to a reference, so it throws if the world runs on a backend other than
// SilentBackend.
size_t voices(TestWorld& w) { return dynamic_cast<SilentBackend&>(w->system<AudioSystem>().backend()).voice_count(); }

}  // namespace

TEST(SoundManagerScript, MusicStartsOnlyInTheSplashAndIsQuietInBuildIndexTwo) {
    {
        TestWorld w;
        w->scenes().load_text(kMusic, "splash", "SplashScreen", 0);
        w.frames(1);
        ASSERT_EQ(SoundManagerScript::instance, w.object("Music").get_component<SoundManagerScript>());
        EXPECT_TRUE(music(w).is_playing());
        // The scene gives the source a volume of 0.6; the script has replaced it with full volume.
        EXPECT_FLOAT_EQ(music(w).volume(), 1);
        // Index 2 is visited twice with a louder scene after each, so the volume has to be set on
        // every load and not just lowered once.
        for (const auto& [index, volume] : {std::pair{2, 0.05f}, std::pair{1, 1.0f}, std::pair{2, 0.05f}, std::pair{3, 1.0f}}) {
            w->scenes().load_text(R"({"objects": []})", "next", "Scene" + std::to_string(index), index);
            w.frames(1);
            EXPECT_TRUE(music(w).is_playing()) << index;  // it survives every load
            EXPECT_FLOAT_EQ(music(w).volume(), volume) << index;
        }
    }
    // Built after the block above has ended, so the first world and its music are gone before this
    // one starts; instance is static and shared between worlds.
    TestWorld elsewhere;
    elsewhere->scenes().load_text(kMusic, "menu", "MainMenu", 1);
    elsewhere.seconds(1);
    EXPECT_FALSE(music(elsewhere).is_playing());
}

TEST(SoundManagerScript, ALaterCopyGoesAndTheFirstMusicPlaysOnUninterrupted) {
    TestWorld w;
    w->scenes().load_text(kMusic, "splash", "SplashScreen", 0);
    SoundManagerScript* first = SoundManagerScript::instance;
    // Lets the music get well past its start. Had it been restarted by the second load, its time
    // one frame later would be close to 0 and not above 1.5.
    w.seconds(1.5);
    w->scenes().load_text(kMusic, "again", "SplashScreen", 0);  // the splash once more (a restart)
    w.frames(1);
    EXPECT_EQ(SoundManagerScript::instance, first);
    EXPECT_EQ(w->find_objects_of_type<SoundManagerScript>().size(), 1u);
    EXPECT_GT(music(w).time(), 1.5f);  // not restarted
    EXPECT_EQ(voices(w), 1u);          // and the copy played nothing
}

TEST(SoundManagers, ClicksOverlapOnTheMusicManagerAndRestartOnTheSoundManager) {
    TestWorld w;
    w->scenes().load_text(R"({"objects": [
      {"name": "Music", "components": [
        {"class": "AudioSource", "clip": "music", "loop": true, "play_on_awake": false},
        {"class": "SoundManagerScript", "BgSound": "Music", "ButtonClickedSound": "click"}]},
      {"name": "Sounds", "components": [{"class": "SoundManager", "btnSound": "Sounds/Button",
         "backgroundSound": "Sounds/Background", "levelFailSound": "Sounds/Fail", "levelCompleteSound": "Sounds/Complete"}],
       "children": [
        {"name": "Button", "components": [{"class": "AudioSource", "clip": "level_complete", "play_on_awake": false}]},
        {"name": "Background", "components": [{"class": "AudioSource", "clip": "music", "loop": true}]},
        {"name": "Fail", "components": [{"class": "AudioSource", "clip": "level_fail", "play_on_awake": false}]},
        {"name": "Complete", "components": [{"class": "AudioSource", "clip": "level_complete", "play_on_awake": false}]}]}
    ]})", "menu", "MainMenu", 1);
    w.frames(1);
    ASSERT_EQ(SoundManager::instance, w.object("Sounds").get_component<SoundManager>());
    // The music manager is silent here because the scene is not the splash. Background is the one
    // source that does not turn play_on_awake off.
    const size_t before = voices(w);  // the sound manager's background music
    SoundManagerScript::instance->OnButtonPressedSound();
    SoundManagerScript::instance->OnButtonPressedSound();
    EXPECT_EQ(voices(w), before + 2);  // two clicks at once
    SoundManagerScript::instance->OnLevelFail();  // no clip set for it: nothing, not a second music
    EXPECT_EQ(voices(w), before + 2);
    w.seconds(0.5);

    auto& button = *w.object("Sounds/Button").get_component<AudioSource>();
    SoundManager::instance->ButtonSound();
    // Half a second of playing separates the two cases: an untouched source would read about 0.5 s
    // below, a restarted one reads under 0.1.
    w.seconds(0.5);
    const size_t one = voices(w);
    SoundManager::instance->ButtonSound();
    EXPECT_EQ(voices(w), one);          // the same voice, started again
    EXPECT_LT(button.time(), 0.1f);
    SoundManager::instance->LevelFailedSound();
    SoundManager::instance->LevelCompletedSound();
    EXPECT_TRUE(w.object("Sounds/Fail").get_component<AudioSource>()->is_playing());
    EXPECT_TRUE(w.object("Sounds/Complete").get_component<AudioSource>()->is_playing());
}
