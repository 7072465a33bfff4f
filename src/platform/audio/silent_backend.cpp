/*
 * Keeps time for voices without making a sound, so that playback starts, runs and ends by clip
 * length and pitch. play inserts a voice, update advances the voices and erases those that have
 * ended, and being present in voices_ is what counts as playing. voices_ must stay sorted by id,
 * because play and find search it by halving. Clip handles are indexes into clips_, so its entries
 * must not be moved or removed.
 */
#include "platform/audio/silent_backend.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/log.h"

namespace engine {

int SilentBackend::load_clip(const SoundClip& clip) {
    if (clip.sample_rate <= 0) {
        Log::warning("sound '" + clip.name + "': bad sample rate " + std::to_string(clip.sample_rate));
        return kNoClip;
    }
    const uint64_t fingerprint = clip_fingerprint(clip);
    for (size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].name == clip.name && clips_[i].fingerprint == fingerprint) return static_cast<int>(i);
    }
    clips_.push_back({clip.name, fingerprint, clip.length_seconds()});
    return static_cast<int>(clips_.size() - 1);
}

VoiceId SilentBackend::play(int clip, const VoiceParams& params) {
    // The lower bound also catches kNoClip (-1), which load_clip returns for a refused clip.
    if (clip < 0 || clip >= static_cast<int>(clips_.size())) {
        if (warned_clips_.insert(clip).second) Log::warning("play: no clip with handle " + std::to_string(clip));
        return kNoVoice;
    }
    const VoiceId id = next_voice_++;
    // After 4294967295 the counter wraps to 0, which means no voice, so it skips on to 1.
    if (next_voice_ == kNoVoice) next_voice_ = 1;
    // Ids only grow until they wrap round, so this is nearly always the end.
    auto at = std::lower_bound(voices_.begin(), voices_.end(), id,
                               [](const Voice& v, VoiceId wanted) { return v.id < wanted; });
    // After a wrap the id may still belong to a long-running voice; replacing that one keeps ids
    // unique.
    if (at != voices_.end() && at->id == id) *at = Voice{id, clip, params};
    else voices_.insert(at, Voice{id, clip, params});
    return id;
}

const SilentBackend::Voice* SilentBackend::find(VoiceId voice) const {
    // Tries the last slot found and the one after it, which suits callers that go through voices
    // in id order: after a hit at 3, slots 3 and 4 are checked before the binary search. A stale
    // hint_ does no harm, as both the bounds and the id are tested.
    for (size_t i = hint_; i < voices_.size() && i < hint_ + 2; ++i)
        if (voices_[i].id == voice) {
            hint_ = i;
            return &voices_[i];
        }
    auto at = std::lower_bound(voices_.begin(), voices_.end(), voice,
                               [](const Voice& v, VoiceId wanted) { return v.id < wanted; });
    if (at == voices_.end() || at->id != voice) return nullptr;
    hint_ = static_cast<size_t>(at - voices_.begin());
    return &*at;
}

SilentBackend::Voice* SilentBackend::find(VoiceId voice) {
    return const_cast<Voice*>(std::as_const(*this).find(voice));
}

void SilentBackend::stop(VoiceId voice) {
    if (const Voice* v = find(voice)) voices_.erase(voices_.begin() + (v - voices_.data()));
}

void SilentBackend::update_voice(VoiceId voice, const VoiceParams& params) {
    if (Voice* v = find(voice)) v->params = params;
}

bool SilentBackend::update_playing_voice(VoiceId voice, const VoiceParams& params) {
    // One lookup answers both questions, since ended voices are already erased; the base version
    // would search twice.
    Voice* v = find(voice);
    if (v) v->params = params;
    return v != nullptr;
}

bool SilentBackend::is_playing(VoiceId voice) const { return find(voice) != nullptr; }

float SilentBackend::voice_time(VoiceId voice) const {
    const Voice* v = find(voice);
    return v ? v->time : 0.0f;
}

void SilentBackend::set_listener(Vec3, Quat, bool enabled) { listener_enabled_ = enabled; }

bool SilentBackend::advance(Voice& v, float dt) const {
    // Returning true keeps a held voice in the list with its time unchanged.
    if (v.params.paused) return true;
    const float length = clips_[static_cast<size_t>(v.clip)].length;
    // The pitch is stored as given and clamped only here: 0.5 s at pitch 2 moves the voice on by 1
    // s.
    v.time += dt * clamp_pitch(v.params.pitch);
    // Wrapping keeps the overshoot: a 2 s loop carried to 4.5 s goes on from 0.5 s.
    if (v.params.loop) {
        // A looping empty clip stays at 0 and plays (silence) until stopped.
        // (Inside the clip the wrap changes nothing: only a passed end pays for it.)
        if (!(length > 0)) v.time = 0;
        else if (!(v.time < length)) v.time = std::fmod(v.time, length);
        return true;
    }
    // An empty clip that does not loop ends at its first unpaused update, even with a step of 0.
    if (v.time >= length) {
        v.time = length;
        return false;
    }
    return true;
}

void SilentBackend::update(float dt_seconds) {
    if (paused_) return;
    // A negative, NaN or infinite step counts as 0, so time neither runs backwards nor turns into
    // NaN.
    const float dt = std::isfinite(dt_seconds) && dt_seconds > 0 ? dt_seconds : 0.0f;
    // Erasing keeps the remaining voices in order, as the binary searches require.
    std::erase_if(voices_, [&](Voice& v) { return !advance(v, dt); });
}

}  // namespace engine
