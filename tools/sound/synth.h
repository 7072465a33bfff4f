#pragma once
// The game's sound effects and music, synthesised from code so nothing has to
// be recorded or licensed. Every generator is deterministic.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

// Mono 16-bit PCM.
struct SoundClip {
    std::string name;
    int sample_rate = 44100;  // Hz, above 0 (the generators use 44100)
    std::vector<int16_t> samples;
    size_t frames = 0;  // length in samples of a timing-only clip, which has none

    float length_seconds() const;
    bool timing_only() const { return samples.empty() && frames > 0; }
};

// How long a generated clip lasts, without making it; nullopt for unknown names.
std::optional<float> clip_length(std::string_view name);
// A clip that knows its length but holds no samples: enough for a silent run,
// which only needs to know when a sound ends.
std::optional<SoundClip> timing_clip(std::string_view name);

// Bumped whenever a generator changes what it makes (names cached files).
inline constexpr int kSynthVersion = 1;

// nullopt for a name that is not one of clip_names().
std::optional<SoundClip> generate_clip(std::string_view name);

// Every clip generate_clip knows, in a fixed order.
const std::vector<std::string>& clip_names();

// True for clips made to repeat seamlessly (engine, plow, siren, water, wind, music);
// those have no fades at their ends.
bool clip_loops(std::string_view name);

}  // namespace sound
