/*
 * Models playback by arithmetic: play() stores a voice, update() moves its clock on by frame time
 * times pitch, and a voice that does not loop is erased when it reaches the clip's length. Being
 * in voices_ is what counts as playing, so finished, stopped and unknown ids look alike to the
 * queries. Time moves only in update(), and neither the global pause nor a voice's own pause drops
 * a voice.
 */
#include "platform/audio/silent_backend.h"

#include <cmath>
#include <iterator>

#include "platform/core/log.h"

namespace engine {

int SilentBackend::load_clip(const SoundClip& clip) {
    if (clip.sample_rate <= 0) {
        Log::warning("sound '" + clip.name + "': bad sample rate " + std::to_string(clip.sample_rate));
        return kNoClip;
    }
    const uint64_t fingerprint = clip_fingerprint(clip);
    for (size_t i = 0; i < clips_.size(); ++i) {
        // Handles are indexes into clips_, so entries must keep their places. The same name with
        // other content gets a new handle.
        if (clips_[i].name == clip.name && clips_[i].fingerprint == fingerprint) return static_cast<int>(i);
    }
    clips_.push_back({clip.name, fingerprint, clip.length_seconds()});
    return static_cast<int>(clips_.size() - 1);
}

VoiceId SilentBackend::play(int clip, const VoiceParams& params) {
    if (clip < 0 || clip >= static_cast<int>(clips_.size())) {
        if (warned_clips_.insert(clip).second) Log::warning("play: no clip with handle " + std::to_string(clip));
        return kNoVoice;
    }
    const VoiceId id = next_voice_++;
    // Keeps kNoVoice from being handed out when the counter wraps.
    if (next_voice_ == kNoVoice) next_voice_ = 1;
    voices_[id] = Voice{clip, params};
    return id;
}

void SilentBackend::stop(VoiceId voice) { voices_.erase(voice); }

void SilentBackend::update_voice(VoiceId voice, const VoiceParams& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

bool SilentBackend::is_playing(VoiceId voice) const { return voices_.contains(voice); }

float SilentBackend::voice_time(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0f : it->second.time;
}

void SilentBackend::set_listener(Vec3, Quat, bool enabled) { listener_enabled_ = enabled; }

bool SilentBackend::advance(Voice& v, float dt) const {
    if (v.params.paused) return true;
    const float length = clips_[static_cast<size_t>(v.clip)].length;
    v.time += dt * clamp_pitch(v.params.pitch);
    if (v.params.loop) {
        // A looping empty clip stays at 0 and plays (silence) until stopped.
        v.time = length > 0 ? std::fmod(v.time, length) : 0.0f;
        return true;
    }
    // A 0.5 s clip at 0.45 moved on by 0.1 at pitch 1 gets to 0.55 and ends; an empty clip ends in
    // its first update that is not paused.
    if (v.time >= length) {
        v.time = length;
        return false;
    }
    return true;
}

void SilentBackend::update(float dt_seconds) {
    if (paused_) return;
    // A NaN, infinite or negative step counts as 0; a NaN clock would never compare as finished.
    const float dt = std::isfinite(dt_seconds) && dt_seconds > 0 ? dt_seconds : 0.0f;
    for (auto it = voices_.begin(); it != voices_.end();) {
        it = advance(it->second, dt) ? std::next(it) : voices_.erase(it);
    }
}

}  // namespace engine
