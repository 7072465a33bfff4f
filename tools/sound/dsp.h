#pragma once
// Small signal-processing pieces the sound generators are built from. All of
// them are deterministic so a clip comes out bit-identical on every run.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace sound {

constexpr double kTau = 2.0 * std::numbers::pi;

// xorshift32: the same sequence on every platform, unlike <random> distributions.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    // White noise in [-1, 1].
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

private:
    uint32_t state_;
};

// Topology-preserving state-variable filter: stays stable while its cutoff
// is swept sample by sample, which the whoosh and scrape sounds rely on.
class Svf {
public:
    struct Out {
        float low, band, high;
    };

    // cutoff_hz: 20 .. sample_rate/2.2; q: 0.5 (soft) .. 10 (ringing).
    void set(double cutoff_hz, double q, int sample_rate) {
        const double nyquist_guard = sample_rate / 2.2;
        const double fc = std::fmin(std::fmax(cutoff_hz, 20.0), nyquist_guard);
        g_ = std::tan(std::numbers::pi * fc / sample_rate);
        k_ = 1.0 / std::fmax(q, 0.05);
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
    }

    Out process(float x) {
        const double v3 = x - ic2_;
        const double v1 = a1_ * ic1_ + g_ * a1_ * v3;
        const double v2 = ic2_ + g_ * v1;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {static_cast<float>(v2), static_cast<float>(v1),
                static_cast<float>(x - k_ * v1 - v2)};
    }

private:
    double g_ = 0, k_ = 1, a1_ = 1;
    double ic1_ = 0, ic2_ = 0;
};

// Rounds a frequency so a whole number of cycles fits in `samples`, which is
// what makes a looping clip join without a click.
inline double loop_frequency(double hz, int samples, int sample_rate) {
    const double cycles = std::fmax(1.0, std::round(hz * samples / sample_rate));
    return cycles * sample_rate / samples;
}

// Noise that repeats seamlessly every `samples`: the white sequence is
// treated as periodic and the filter is run over it twice, keeping the
// second pass, so the filter state at the loop point is already settled.
template <class Filter>
std::vector<float> looped_noise(int samples, uint32_t seed, Filter filter) {
    Noise noise(seed);
    std::vector<float> white(static_cast<size_t>(samples));
    for (float& w : white) w = noise.next();
    std::vector<float> out(white.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < white.size(); ++i) out[i] = filter(white[i], i);
    }
    return out;
}

inline double midi_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace sound
