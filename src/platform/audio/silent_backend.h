#pragma once
// Plays nothing but keeps every voice's clock exactly, so headless runs and
// tests see the same playing/finished states a sound card would give.
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace engine {

class SilentBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    int load_clip(const SoundClip& clip) override;
    VoiceId play(int clip, const VoiceParams& params) override;
    void stop(VoiceId voice) override;
    void update_voice(VoiceId voice, const VoiceParams& params) override;
    bool update_playing_voice(VoiceId voice, const VoiceParams& params) override;
    bool is_playing(VoiceId voice) const override;
    float voice_time(VoiceId voice) const override;
    void set_listener(Vec3 position, Quat rotation, bool enabled) override;
    void update(float dt_seconds) override;
    void pause_all(bool paused) override { paused_ = paused; }
    bool hears_positions() const override { return false; }

    size_t voice_count() const { return voices_.size(); }
    bool listener_enabled() const { return listener_enabled_; }

private:
    struct Clip {
        std::string name;
        uint64_t fingerprint;
        float length;  // seconds
    };
    struct Voice {
        VoiceId id;
        int clip;
        VoiceParams params;
        float time = 0;  // seconds into the clip
    };

    // False when the voice has reached its end.
    bool advance(Voice& v, float dt) const;
    Voice* find(VoiceId voice);
    const Voice* find(VoiceId voice) const;

    std::vector<Clip> clips_;
    // By id, so every call about a voice is a binary search, and a frame's
    // sounds touch no heap once the vector has grown.
    std::vector<Voice> voices_;
    // Where the last voice asked about was: a source asks about the same one
    // again, or the next source about the next one.
    mutable size_t hint_ = 0;
    std::unordered_set<int> warned_clips_;
    VoiceId next_voice_ = 1;
    bool paused_ = false;
    bool listener_enabled_ = true;
};

}  // namespace engine
