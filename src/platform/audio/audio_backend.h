#pragma once
// What the AudioSource and AudioListener components drive: clips are loaded
// once and played as voices, each voice an independent playback of a clip.
#include <cstdint>
#include <memory>

#include "platform/core/math.h"
#include "tools/sound/synth.h"

namespace engine {

using sound::SoundClip;

using VoiceId = uint32_t;
constexpr VoiceId kNoVoice = 0;  // what play returns when nothing could start
constexpr int kNoClip = -1;      // what load_clip returns for a clip it cannot use

constexpr float kMinPitch = 0.05f;  // playback rate factor; below this a voice would hang for minutes
constexpr float kMaxPitch = 8.0f;   // OpenAL Soft resamples no faster than this

struct VoiceParams {
    float volume = 1;  // 0 .. 1
    float pitch = 1;   // kMinPitch .. kMaxPitch, 2 = an octave up and twice as fast
    bool loop = false;
    bool spatial = false;  // attenuated by distance from the listener, else heard as-is
    Vec3 position{};       // world space, metres; spatial voices only
    bool muted = false;    // silent but keeps time
    bool paused = false;   // holds its place (and counts as playing) until unpaused
    float min_distance = 5;    // metres heard at full volume; spatial voices only
    float max_distance = 120;  // metres beyond which a spatial voice gets no quieter
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;  // "openal" or "silent"
    // Loading the same clip (same name and samples) again returns the same handle.
    virtual int load_clip(const SoundClip& clip) = 0;
    // Every call starts a new voice, so one clip can overlap itself.
    virtual VoiceId play(int clip, const VoiceParams& params) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void update_voice(VoiceId voice, const VoiceParams& params) = 0;
    // update_voice for a voice still playing; false, with nothing changed, once it has ended.
    virtual bool update_playing_voice(VoiceId voice, const VoiceParams& params) {
        if (!is_playing(voice)) return false;
        update_voice(voice, params);
        return true;
    }
    virtual bool is_playing(VoiceId voice) const = 0;  // paused voices still count as playing
    virtual float voice_time(VoiceId voice) const = 0;  // seconds into the clip
    virtual void set_listener(Vec3 position, Quat rotation, bool enabled) = 0;
    virtual void update(float dt_seconds) = 0;  // once a frame; frees finished voices
    virtual void pause_all(bool paused) = 0;     // voices started while paused wait too
    // Whether where voices and the listener are changes anything: false for a
    // backend that only keeps time, which is then given no positions.
    virtual bool hears_positions() const { return true; }
};

float clamp_pitch(float pitch);
float clamp_volume(float volume);
// Tells apart clips that share a name but not their samples.
uint64_t clip_fingerprint(const SoundClip& clip);

std::unique_ptr<AudioBackend> make_silent_backend();
// Opens the default device; on failure logs once ("no audio device: running silent") and returns the silent backend.
std::unique_ptr<AudioBackend> make_audio_backend(bool want_sound);

}  // namespace engine
