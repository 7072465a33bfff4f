#include "tools/sound/synth.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "tools/sound/dsp.h"

namespace sound {
namespace {

constexpr int kRate = 44100;
// Normalised peak as a fraction of full scale: about -1 dB, headroom for the
// resampling a pitch change does at play time.
constexpr float kPeak = 0.89f;
constexpr double kFadeIn = 0.001;   // seconds, one-shots only
constexpr double kFadeOut = 0.012;  // seconds, one-shots only

using Buffer = std::vector<float>;

int samples_for(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
double seconds_at(size_t i) { return static_cast<double>(i) / kRate; }

void normalise_peak(Buffer& b, float peak_wanted) {
    float peak = 0;
    for (float x : b) peak = std::max(peak, std::abs(x));
    if (peak < 1e-9f) return;
    const float gain = peak_wanted / peak;
    for (float& x : b) x *= gain;
}

// Mixing gains below are then relative to a component of unit loudness.
void normalise_rms(Buffer& b) {
    double sum = 0;
    for (float x : b) sum += static_cast<double>(x) * x;
    if (sum <= 0) return;
    const float gain = static_cast<float>(1.0 / std::sqrt(sum / b.size()));
    for (float& x : b) x *= gain;
}

// Raised-cosine ramps so a one-shot starts and ends on exactly zero.
void fade_ends(Buffer& b) {
    const size_t n = b.size();
    const size_t fade_in = std::min<size_t>(samples_for(kFadeIn), n / 4);
    const size_t fade_out = std::min<size_t>(samples_for(kFadeOut), n / 4);
    for (size_t i = 0; i < fade_in; ++i) {
        b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / fade_in));
    }
    for (size_t i = 0; i < fade_out; ++i) {
        b[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / fade_out));
    }
}

SoundClip finish(std::string name, Buffer b, bool loops) {
    if (!loops) fade_ends(b);
    normalise_peak(b, kPeak);
    SoundClip clip;
    clip.name = std::move(name);
    clip.sample_rate = kRate;
    clip.samples.reserve(b.size());
    for (float x : b) {
        const long v = std::lround(static_cast<double>(x) * 32767.0);
        clip.samples.push_back(static_cast<int16_t>(std::clamp(v, -32767L, 32767L)));
    }
    return clip;
}

// Sum of harmonics of a phase in cycles; partials above the audible band
// are dropped so high notes do not alias.
float partials(double phase, double freq, std::span<const float> amps) {
    double sum = 0;
    for (size_t k = 1; k <= amps.size(); ++k) {
        const float a = amps[k - 1];
        if (a != 0 && k * freq < 18000.0) sum += a * std::sin(kTau * k * phase);
    }
    return static_cast<float>(sum);
}

template <size_t N>
float partials(double phase, double freq, const float (&amps)[N]) {
    return partials(phase, freq, std::span<const float>(amps));
}

// Band-limited sawtooth up to `top_hz`.
float saw(double phase, double freq, double top_hz) {
    double sum = 0;
    for (int k = 1; k * freq < top_hz; ++k) sum += std::sin(kTau * k * phase) / k;
    return static_cast<float>(sum);
}

// A sine with a whole number of cycles per loop, for slow modulation.
double loop_lfo(size_t i, size_t n, int cycles, double phase = 0) {
    return std::sin(kTau * cycles * static_cast<double>(i) / static_cast<double>(n) + phase);
}

Buffer filtered_noise(int n, uint32_t seed, double cutoff_hz, double q, bool band) {
    Svf f;
    f.set(cutoff_hz, q, kRate);
    Buffer b = looped_noise(n, seed, [&](float x, size_t) {
        const Svf::Out o = f.process(x);
        return band ? o.band : o.low;
    });
    normalise_rms(b);
    return b;
}

Buffer highpassed_noise(int n, uint32_t seed, double cutoff_hz) {
    Svf f;
    f.set(cutoff_hz, 0.7, kRate);
    Buffer b = looped_noise(n, seed, [&](float x, size_t) { return f.process(x).high; });
    normalise_rms(b);
    return b;
}

// ---- notes, for the jingles and the music ----

struct Timbre {
    std::vector<float> harmonics;  // amplitude of partial 1, 2, 3, ...
    double attack;     // seconds, 0.001 .. 0.5
    double decay_tau;  // seconds for the level to fall to 1/e while held
    double release;    // seconds of fade after the note's length
};

struct Note {
    double start;   // seconds
    double length;  // seconds held before the release
    double midi;    // 60 = middle C
    float gain;     // 0 .. 1
    double glide = 0;          // semitones of pitch change over the held length
    double vibrato_depth = 0;  // semitones
};

constexpr double kVibratoHz = 5.5;

double note_envelope(double t, const Note& n, const Timbre& tb) {
    double env = std::min(1.0, t / tb.attack) * std::exp(-t / tb.decay_tau);
    if (t > n.length) env *= 0.5 + 0.5 * std::cos(std::numbers::pi * (t - n.length) / tb.release);
    return env;
}

// With `wrap` the tail of a note running past the end continues at the
// start, so a looping tune has no seam.
void render_note(Buffer& b, const Note& n, const Timbre& tb, bool wrap) {
    const size_t count = static_cast<size_t>(samples_for(n.length + tb.release));
    const size_t start = static_cast<size_t>(samples_for(n.start));
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        size_t idx = start + i;
        if (wrap) idx %= b.size();
        else if (idx >= b.size()) break;
        const double t = seconds_at(i);
        const double bend = n.glide * std::min(1.0, t / n.length) +
                            n.vibrato_depth * std::sin(kTau * kVibratoHz * t);
        const double freq = midi_hz(n.midi + bend);
        const float value = partials(phase, freq, tb.harmonics);
        b[idx] += n.gain * static_cast<float>(note_envelope(t, n, tb)) * value;
        phase += freq / kRate;
    }
}

// ---- the clips ----

// Idle diesel: firing pulses at a whole number of Hz so the 1 s loop closes.
SoundClip engine_clip() {
    const int n = samples_for(1.0);
    const double fire_hz = 36;  // pulses per second at idle
    Buffer rumble = filtered_noise(n, 0xe1, 260, 0.7, false);
    Buffer b(static_cast<size_t>(n));
    for (size_t i = 0; i < b.size(); ++i) {
        const double phase = fire_hz * seconds_at(i);
        const float tone = partials(phase, fire_hz, {0.55f, 0.35f, 0.45f, 0.2f, 0.18f, 0.12f, 0, 0.08f});
        const float uneven = 0.15f * static_cast<float>(std::sin(kTau * phase / 2));
        const double pulse = std::pow(0.5 + 0.5 * std::cos(kTau * phase), 3);
        const float x = tone + uneven + 0.3f * rumble[i] * static_cast<float>(0.3 + pulse);
        b[i] = std::tanh(1.4f * x);
    }
    return finish("engine", std::move(b), true);
}

SoundClip plow_clip() {
    const int n = samples_for(2.0);
    Buffer scrape = filtered_noise(n, 0x91, 1900, 1.2, true);
    Buffer grit = highpassed_noise(n, 0x92, 5000);
    const double grind_hz = loop_frequency(92, n, kRate);
    const double chatter_hz = loop_frequency(13, n, kRate);
    Buffer b(static_cast<size_t>(n));
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = seconds_at(i);
        const double drag = 0.7 + 0.18 * loop_lfo(i, b.size(), 3) + 0.12 * loop_lfo(i, b.size(), 7, 1.3);
        const double chatter = 0.7 + 0.3 * std::sin(kTau * chatter_hz * t);
        const float grind = saw(grind_hz * t, grind_hz, 3000) * static_cast<float>(chatter);
        b[i] = static_cast<float>(drag) * (0.5f * scrape[i] + 0.12f * grit[i]) + 0.3f * grind;
    }
    return finish("plow", std::move(b), true);
}

SoundClip horn_clip() {
    const size_t n = static_cast<size_t>(samples_for(0.6));
    const double attack = 0.025, release = 0.09;  // seconds
    const double low_hz = midi_hz(57), high_hz = midi_hz(61);  // A3 + C#4, the two horns
    Buffer b(n);
    Svf tame;
    tame.set(4500, 0.7, kRate);
    double low_phase = 0, high_phase = 0;
    const double length = seconds_at(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = seconds_at(i);
        // Air pressure builds up, so the pitch settles from slightly flat.
        const double settle = 1.0 - 0.03 * std::exp(-t / 0.03);
        double env = std::min(1.0, t / attack);
        if (t > length - release) env *= 0.5 + 0.5 * std::cos(std::numbers::pi * (t - (length - release)) / release);
        const float x = saw(low_phase, low_hz, 6000) + saw(high_phase, high_hz, 6000);
        // The saturation's new harmonics fold back above Nyquist; the filter dulls them.
        b[i] = static_cast<float>(env) * tame.process(std::tanh(0.9f * x)).low;
        low_phase += low_hz * settle / kRate;
        high_phase += high_hz * settle / kRate;
    }
    return finish("horn", std::move(b), false);
}

// Wail from low to high and back once per loop; the mean pitch times the
// loop length is a whole number of cycles, so the phase closes.
SoundClip siren_clip() {
    const size_t n = static_cast<size_t>(samples_for(2.0));
    const double centre_hz = 900, swing_hz = 450;
    Buffer b(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double freq = centre_hz - swing_hz * std::cos(kTau * static_cast<double>(i) / n);
        b[i] = std::tanh(1.5f * partials(phase, freq, {1, 0, 0.3f, 0, 0.15f}));
        phase += freq / kRate;
    }
    return finish("siren", std::move(b), true);
}

SoundClip click_clip() {
    const size_t n = static_cast<size_t>(samples_for(0.04));
    Noise noise(0xc1);
    Buffer b(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = seconds_at(i);
        const double body = std::sin(kTau * 2200 * t) * std::exp(-t / 0.006) +
                            0.3 * std::sin(kTau * 900 * t) * std::exp(-t / 0.01);
        b[i] = static_cast<float>(body) + 0.5f * noise.next() * static_cast<float>(std::exp(-t / 0.0015));
    }
    return finish("click", std::move(b), false);
}

SoundClip level_complete_clip() {
    const Timbre bright{{1, 0.5f, 0.3f, 0.15f, 0.08f}, 0.005, 0.35, 0.05};
    const Timbre ring{{1, 0.4f, 0.2f, 0.1f}, 0.01, 0.6, 0.12};
    Buffer b(static_cast<size_t>(samples_for(1.5)));
    const double arpeggio[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    for (int k = 0; k < 4; ++k) render_note(b, {0.13 * k, 0.15, arpeggio[k], 0.6f}, bright, false);
    for (double m : arpeggio) render_note(b, {0.6, 0.7, m, 0.35f}, ring, false);
    render_note(b, {0.6, 0.5, 91, 0.15f}, bright, false);  // G6 sparkle on top
    return finish("level_complete", std::move(b), false);
}

SoundClip level_fail_clip() {
    const Timbre hollow{{1, 0, 0.35f, 0, 0.15f}, 0.01, 0.8, 0.05};
    Buffer b(static_cast<size_t>(samples_for(1.5)));
    const double steps[] = {67, 66, 65};  // G4 F#4 F4, each a semitone lower
    for (int k = 0; k < 3; ++k) render_note(b, {0.3 * k, 0.26, steps[k], 0.6f}, hollow, false);
    render_note(b, {0.9, 0.55, 64, 0.6f, -1.0, 0.25}, hollow, false);  // E4 sagging with a wobble
    return finish("level_fail", std::move(b), false);
}

SoundClip coin_clip() {
    const Timbre square{{1, 0, 0.33f, 0, 0.2f, 0, 0.14f}, 0.002, 0.12, 0.03};
    Buffer b(static_cast<size_t>(samples_for(0.3)));
    render_note(b, {0.0, 0.07, 83, 0.5f}, square, false);   // B5
    render_note(b, {0.07, 0.2, 88, 0.6f}, square, false);   // E6
    return finish("coin", std::move(b), false);
}

// A looping noise bed: a low layer and a high one under a slow swell
// (1 cycle plus a 3-cycle ripple); the high layer swells twice as hard.
struct NoiseBed {
    uint32_t low_seed, high_seed;
    double low_hz, low_q, high_hz, high_q;
    double swell_base, swell_slow, swell_ripple, ripple_phase;
    float low_mix, high_mix;
};

Buffer noise_bed(int n, const NoiseBed& bed) {
    Buffer low = filtered_noise(n, bed.low_seed, bed.low_hz, bed.low_q, false);
    Buffer high = filtered_noise(n, bed.high_seed, bed.high_hz, bed.high_q, true);
    Buffer b(static_cast<size_t>(n));
    for (size_t i = 0; i < b.size(); ++i) {
        const double swell = bed.swell_base + bed.swell_slow * loop_lfo(i, b.size(), 1) +
                             bed.swell_ripple * loop_lfo(i, b.size(), 3, bed.ripple_phase);
        b[i] = static_cast<float>(swell) * (bed.low_mix * low[i] + bed.high_mix * high[i] * static_cast<float>(swell));
    }
    return b;
}

SoundClip water_clip() {
    // wash and hiss
    const NoiseBed bed{0x3a, 0x3b, 600, 0.6, 2500, 0.7, 0.65, 0.25, 0.1, 1.0, 0.7f, 0.25f};
    return finish("water", noise_bed(samples_for(2.0), bed), true);
}

SoundClip spray_clip() {
    const size_t n = static_cast<size_t>(samples_for(0.5));
    Noise noise(0x5b);
    Svf band, air;
    air.set(6000, 0.7, kRate);
    Buffer b(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = seconds_at(i);
        band.set(4500 - 2700 * t / 0.5, 0.9, kRate);  // sweeps down as the snow lands
        const float x = noise.next();
        const double env = std::min(1.0, t / 0.05) * std::exp(-t / 0.15);
        b[i] = static_cast<float>(env) * (band.process(x).band + 0.3f * air.process(x).high);
    }
    return finish("spray", std::move(b), false);
}

// A winter wind over open fields: low rumble and a whistle that swell and
// ease in gusts, for the play scenes under the music.
SoundClip wind_clip() {
    // rumble and whistle
    const NoiseBed bed{0x71, 0x72, 300, 0.5, 900, 4.0, 0.55, 0.3, 0.15, 0.4, 0.8f, 0.35f};
    return finish("wind", noise_bed(samples_for(4.0), bed), true);
}

// 120 bpm, eight bars of C Am F G; every note tail wraps round the loop.
SoundClip music_clip() {
    constexpr double kBeat = 0.5;  // seconds
    const Timbre pad{{1, 0.25f, 0.1f}, 0.25, 6.0, 0.5};
    const Timbre bass{{1, 0.4f, 0.15f}, 0.01, 0.5, 0.1};
    const Timbre lead{{1, 0.2f, 0.12f, 0.05f}, 0.015, 0.7, 0.12};
    Buffer b(static_cast<size_t>(samples_for(32 * kBeat)));

    const double chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {55, 59, 62}};
    const double roots[4] = {36, 33, 41, 43};
    for (int bar = 0; bar < 8; ++bar) {
        const double t = bar * 4 * kBeat;
        const int c = bar % 4;
        for (double m : chords[c]) render_note(b, {t, 4 * kBeat - 0.3, m, 0.12f}, pad, true);
        render_note(b, {t, 1.8 * kBeat, roots[c], 0.35f}, bass, true);
        render_note(b, {t + 2 * kBeat, 1.8 * kBeat, roots[c] + 7, 0.3f}, bass, true);
    }

    struct MelodyNote {
        double beat, beats, midi;
    };
    const MelodyNote melody[] = {
        {0, 1, 76},  {1, 1, 79},    {2, 1.5, 84},  {3.5, 0.5, 79},  // C
        {4, 1, 81},  {5, 1, 79},    {6, 2, 76},                     // Am
        {8, 1, 77},  {9, 1, 81},    {10, 1, 84},   {11, 1, 81},     // F
        {12, 1.5, 79}, {13.5, 0.5, 77}, {14, 1, 76}, {15, 1, 74},   // G
        {16, 1, 76}, {17, 1, 79},   {18, 1, 84},   {19, 1, 86},     // C
        {20, 1.5, 88}, {21.5, 0.5, 86}, {22, 2, 84},                // Am
        {24, 1, 81}, {25, 1, 84},   {26, 1, 77},   {27, 1, 81},     // F
        {28, 2, 79}, {30, 2, 74},                                   // G, leading home
    };
    for (const MelodyNote& m : melody) {
        render_note(b, {m.beat * kBeat, m.beats * kBeat * 0.9, m.midi, 0.3f}, lead, true);
    }
    return finish("music", std::move(b), true);
}

// ---- farm animals and the farmyard ----

// A voice: a buzzy source at a pitch that follows `pitch_hz(t)` through two
// formant band-passes that follow `formant_hz(t)` and a fixed second one.
template <class Pitch, class Formant, class Envelope>
Buffer voice(double seconds, uint32_t seed, Pitch pitch_hz, Formant formant_hz, double second_formant_hz,
             float breath, Envelope envelope) {
    const size_t n = static_cast<size_t>(samples_for(seconds));
    Noise noise(seed);
    Svf f1, f2;
    Buffer b(n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = seconds_at(i);
        const double freq = pitch_hz(t);
        const float source = saw(phase, freq, 7000) + breath * noise.next();
        f1.set(formant_hz(t), 4.0, kRate);
        f2.set(second_formant_hz, 5.0, kRate);
        b[i] = static_cast<float>(envelope(t)) * (f1.process(source).band + 0.5f * f2.process(source).band +
                                                   0.15f * source);
        phase += freq / kRate;
    }
    return b;
}

double swell(double t, double attack, double length, double release) {
    double env = std::min(1.0, t / attack);
    if (t > length - release) env *= std::max(0.0, (length - t) / release);
    return env;
}

// One deep bark: a quick rise, a falling pitch and a puff of breath.
SoundClip dog_woof_clip() {
    constexpr double kLength = 0.4;  // seconds
    Buffer b = voice(kLength, 0xd0,
        [](double t) { return 260 - 140 * std::min(1.0, t / 0.25); },
        [](double t) { return 900 - 500 * std::min(1.0, t / 0.3); }, 1800, 0.5f,
        [](double t) { return std::min(1.0, t / 0.012) * std::exp(-t / 0.09); });
    return finish("dog_woof", std::move(b), false);
}

// A long low moo: the mouth opens (formant rises) and closes, the pitch sags at the end.
SoundClip moo_clip() {
    constexpr double kLength = 1.6;
    Buffer b = voice(kLength, 0xd1,
        [](double t) { return 105 + 30 * std::sin(std::numbers::pi * std::min(1.0, t / 1.2)) - 20 * std::max(0.0, t - 1.2) +
                              1.5 * std::sin(kTau * 5 * t); },
        [](double t) { return 280 + 520 * std::sin(std::numbers::pi * std::min(1.0, t / kLength)); }, 1100, 0.12f,
        [](double t) { return swell(t, 0.15, kLength, 0.35); });
    return finish("moo", std::move(b), false);
}

// A whinny: high and quavering, falling away into a snort.
SoundClip neigh_clip() {
    constexpr double kLength = 1.4;
    Buffer b = voice(kLength, 0xd2,
        [](double t) { return 820 - 420 * std::min(1.0, t / kLength) + 90 * std::sin(kTau * 11 * t) * std::min(1.0, t / 0.2); },
        [](double t) { return 1400 - 500 * std::min(1.0, t / kLength); }, 2700, 0.35f,
        [](double t) { return swell(t, 0.05, kLength, 0.4) * (0.75 + 0.25 * std::sin(kTau * 11 * t)); });
    return finish("neigh", std::move(b), false);
}

// A bleat: a nasal "baa" with the fast shake in its loudness a goat's voice has.
SoundClip baa_clip() {
    constexpr double kLength = 0.9;
    Buffer b = voice(kLength, 0xd3,
        [](double t) { return 330 - 50 * std::min(1.0, t / kLength); },
        [](double t) { return 700 + 300 * std::min(1.0, t / 0.15); }, 1900, 0.2f,
        [](double t) { return swell(t, 0.04, kLength, 0.3) * (0.6 + 0.4 * std::sin(kTau * 24 * t)); });
    return finish("baa", std::move(b), false);
}

// Birds over a soft breeze: chirps placed by a seeded hash, their tails
// wrapping round the loop, over a quiet noise bed.
SoundClip farm_ambience_clip() {
    const int n = samples_for(6.0);
    const NoiseBed breeze{0xa1, 0xa2, 400, 0.5, 3000, 0.7, 0.6, 0.2, 0.1, 0.7, 0.5f, 0.15f};
    Buffer b = noise_bed(n, breeze);
    for (float& x : b) x *= 0.25f;
    Noise pick(0xa3);
    for (int song = 0; song < 9; ++song) {
        const double start = (song + 0.5 * (pick.next() + 1)) * 6.0 / 9;
        const double base_hz = 2600 + 900 * (pick.next() + 1);
        const int notes = 2 + song % 3;
        for (int k = 0; k < notes; ++k) {
            const double at = start + k * 0.11, length = 0.07;
            double phase = 0;
            for (int i = 0; i < samples_for(length); ++i) {
                const double t = seconds_at(static_cast<size_t>(i));
                const double freq = base_hz * (1.0 + 0.35 * t / length) * (k % 2 ? 0.85 : 1.0);
                const double env = std::sin(std::numbers::pi * t / length);
                b[static_cast<size_t>(samples_for(at) + i) % b.size()] += 0.8f * static_cast<float>(env * std::sin(kTau * phase));
                phase += freq / kRate;
            }
        }
    }
    return finish("farm_ambience", std::move(b), true);
}

// Hooves on a farm track at a walk: four strikes a second in two clip-clop
// pairs, each a knock and a thump, over the scuff of the ground.
SoundClip hoof_steps_clip() {
    const int n = samples_for(1.0);
    Buffer b = filtered_noise(n, 0xb1, 700, 0.6, false);
    for (float& x : b) x *= 0.12f;
    const double strikes[] = {0.08, 0.25, 0.58, 0.75};  // seconds into the loop, clear of its seam
    Noise noise(0xb2);
    for (double at : strikes) {
        Svf knock;
        knock.set(1300, 2.0, kRate);
        for (int i = 0; i < samples_for(0.09); ++i) {
            const double t = seconds_at(static_cast<size_t>(i));
            const float click = knock.process(noise.next()).band * static_cast<float>(std::exp(-t / 0.012));
            const float thump = static_cast<float>(std::sin(kTau * 110 * t) * std::exp(-t / 0.03));
            b[static_cast<size_t>(samples_for(at) + i) % b.size()] += 1.6f * click + 0.6f * thump;
        }
    }
    return finish("hoof_steps", std::move(b), true);
}

struct Generator {
    const char* name;
    SoundClip (*make)();
    bool loops;
    double seconds;  // the length each generator makes
};

const Generator kGenerators[] = {
    {"engine", engine_clip, true, 1.0},
    {"plow", plow_clip, true, 2.0},
    {"horn", horn_clip, false, 0.6},
    {"siren", siren_clip, true, 2.0},
    {"click", click_clip, false, 0.04},
    {"level_complete", level_complete_clip, false, 1.5},
    {"level_fail", level_fail_clip, false, 1.5},
    {"coin", coin_clip, false, 0.3},
    {"water", water_clip, true, 2.0},
    {"music", music_clip, true, 16.0},
    {"wind", wind_clip, true, 4.0},
    {"spray", spray_clip, false, 0.5},
    {"dog_woof", dog_woof_clip, false, 0.4},
    {"moo", moo_clip, false, 1.6},
    {"neigh", neigh_clip, false, 1.4},
    {"baa", baa_clip, false, 0.9},
    {"farm_ambience", farm_ambience_clip, true, 6.0},
    {"hoof_steps", hoof_steps_clip, true, 1.0},
};

const Generator* find_generator(std::string_view name) {
    for (const Generator& g : kGenerators) {
        if (name == g.name) return &g;
    }
    return nullptr;
}

}  // namespace

float SoundClip::length_seconds() const {
    if (sample_rate <= 0) return 0;
    const size_t n = samples.empty() ? frames : samples.size();
    return static_cast<float>(n) / static_cast<float>(sample_rate);
}

std::optional<float> clip_length(std::string_view name) {
    const Generator* g = find_generator(name);
    if (!g) return std::nullopt;
    return static_cast<float>(samples_for(g->seconds)) / static_cast<float>(kRate);
}

std::optional<SoundClip> timing_clip(std::string_view name) {
    const Generator* g = find_generator(name);
    if (!g) return std::nullopt;
    SoundClip clip;
    clip.name = g->name;
    clip.sample_rate = static_cast<int>(kRate);
    clip.frames = static_cast<size_t>(samples_for(g->seconds));
    return clip;
}

std::optional<SoundClip> generate_clip(std::string_view name) {
    const Generator* g = find_generator(name);
    if (!g) return std::nullopt;
    return g->make();
}

const std::vector<std::string>& clip_names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const Generator& g : kGenerators) v.emplace_back(g.name);
        return v;
    }();
    return names;
}

bool clip_loops(std::string_view name) {
    const Generator* g = find_generator(name);
    return g && g->loops;
}

}  // namespace sound
