#pragma once
// The music manager of the level game: background music that starts with the
// splash and runs on across every scene (quiet in the play scene), and the
// click, level-complete and level-fail clips played as overlapping one-shots
// on the object's first audio source. One per process; later copies go.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"

class SoundManagerScript : public engine::Behaviour {
    ENGINE_COMPONENT(SoundManagerScript)
public:
    static SoundManagerScript* instance;

    engine::Ref<engine::AudioSource> BgSound;
    engine::Ref<engine::AudioSource> otherSound;  // kept in the scene data, unused
    std::string ButtonClickedSound;
    std::string LevelCompleteSound;
    std::string LevelFailSound;

    static constexpr float kPlaySceneVolume = 0.05f;  // music volume in the scene of build index 2, 0..1

    void describe(engine::Fields& f) override;
    void awake() override;
    void on_destroy() override;
    void on_level_was_loaded(int build_index) override;

    void OnButtonPressedSound();
    void OnLevelComplete();
    void OnLevelFail();

private:
    void play_once(const std::string& clip);
};
