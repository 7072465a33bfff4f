#pragma once
// The sound manager of the ten-level and lap-race games: one ready audio
// source per sound; playing one that is already playing starts it again.
// It belongs in a scene that loads once per run: there is no duplicate check.
#include "platform/audio/audio_source.h"
#include "platform/core/behaviour.h"

class SoundManager : public engine::Behaviour {
    ENGINE_COMPONENT(SoundManager)
public:
    static SoundManager* instance;  // the last manager that started

    engine::Ref<engine::AudioSource> btnSound;
    engine::Ref<engine::AudioSource> backgroundSound;
    engine::Ref<engine::AudioSource> levelFailSound;
    engine::Ref<engine::AudioSource> levelCompleteSound;

    void describe(engine::Fields& f) override;
    void start() override;
    void on_destroy() override;

    void ButtonSound();
    void LevelFailedSound();
    void LevelCompletedSound();
};
