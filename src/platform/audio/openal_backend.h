#pragma once
// Sound through OpenAL Soft: one buffer per clip, a fixed pool of sources
// shared by all voices.
#include <AL/al.h>
#include <AL/alc.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/audio/audio_backend.h"

namespace engine {

class OpenAlBackend final : public AudioBackend {
public:
    // nullptr when there is no device to open; logs nothing, the caller decides.
    static std::unique_ptr<OpenAlBackend> open();
    // Without a device OpenAL and ALSA print a screenful of their own errors;
    // open() silences them first unless ALSOFT_LOGLEVEL is set already.
    static void quiet_library_logs();
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    const char* name() const override { return "openal"; }
    int load_clip(const SoundClip& clip) override;
    VoiceId play(int clip, const VoiceParams& params) override;
    void stop(VoiceId voice) override;
    void update_voice(VoiceId voice, const VoiceParams& params) override;
    bool is_playing(VoiceId voice) const override;
    float voice_time(VoiceId voice) const override;
    void set_listener(Vec3 position, Quat rotation, bool enabled) override;
    void update(float dt_seconds) override;
    void pause_all(bool paused) override;

    size_t source_count() const { return sources_.size(); }

private:
    struct Clip {
        std::string name;
        uint64_t fingerprint;
        ALuint buffer;
    };
    struct Voice {
        ALuint source;
        bool loop;
        uint64_t started;  // play order, to find the oldest
        bool waiting;      // started while paused, not yet handed to OpenAL
        bool held;         // paused on its own (VoiceParams::paused)
    };

    OpenAlBackend(ALCdevice* device, ALCcontext* context);
    bool take_source(ALuint& source, const std::string& clip_name);
    void release(std::unordered_map<VoiceId, Voice>::iterator it);
    void apply(ALuint source, const VoiceParams& params) const;
    void hold(Voice& v, bool held);
    ALint state(ALuint source) const;
    void check_errors(const char* doing);

    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<Clip> clips_;
    std::vector<ALuint> sources_;
    std::vector<ALuint> free_sources_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::unordered_set<int> warned_clips_;
    VoiceId next_voice_ = 1;
    uint64_t play_count_ = 0;
    bool paused_ = false;
    bool warned_full_ = false;
    bool warned_error_ = false;
};

}  // namespace engine
