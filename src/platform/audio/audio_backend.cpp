/*
 * Chooses between real and silent sound output, and holds the helpers that bring voice settings
 * into range and tell clips apart.
 */
#include "platform/audio/audio_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/openal_backend.h"
#include "platform/audio/silent_backend.h"
#include "platform/core/log.h"

namespace engine {

float clamp_pitch(float pitch) {
    // std::clamp would let NaN through. Infinity also gives normal pitch here, not the maximum.
    if (!std::isfinite(pitch)) return 1;
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

float clamp_volume(float volume) {
    if (!std::isfinite(volume)) return 0;
    return std::clamp(volume, 0.0f, 1.0f);
}

uint64_t clip_fingerprint(const SoundClip& clip) {
    // FNV-1a over the rate and samples.
    uint64_t h = 1469598103934665603ull;
    // Mixes a whole value per step, not single bytes. The result depends on the order of the
    // calls, so reordering them changes the fingerprints.
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    mix(static_cast<uint64_t>(clip.sample_rate));
    mix(clip.samples.size());
    mix(clip.frames);
    for (char c : clip.name) mix(static_cast<unsigned char>(c));
    for (int16_t s : clip.samples) mix(static_cast<uint16_t>(s));
    return h;
}

std::unique_ptr<AudioBackend> make_silent_backend() { return std::make_unique<SilentBackend>(); }

std::unique_ptr<AudioBackend> make_audio_backend(bool want_sound) {
    if (!want_sound) return make_silent_backend();
    if (std::unique_ptr<OpenAlBackend> al = OpenAlBackend::open()) return al;
    // Shared by all calls, so repeated failures to open a device log only once.
    static bool warned = false;
    if (!warned) {
        Log::warning("no audio device: running silent");
        warned = true;
    }
    return make_silent_backend();
}

}  // namespace engine
