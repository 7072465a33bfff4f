/*
 * Simulates one emitter's particles in world space. update() ages, removes and moves the live
 * ones, then turns the rate into whole births through emit(), which bursts also call directly. All
 * randomness comes from rng_, so equal seeds, settings and steps repeat the same spray.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr int kMaxCapacity = 20000;     // particles per emitter
constexpr float kMaxStep = 0.25f;       // seconds; longer frames are clamped so a stall cannot spray
constexpr uint64_t kSeedMix = 0x9E3779B97F4A7C15ULL;

// The state must not be 0, where xorshift sticks. Widening before the + 1 keeps seed 0xFFFFFFFF
// from wrapping to 0, and an odd multiplier cannot turn a nonzero value into 0.
uint64_t seed_state(uint32_t seed) { return (static_cast<uint64_t>(seed) + 1) * kSeedMix; }
}  // namespace

ParticleEmitter::ParticleEmitter(ParticleSettings s, uint32_t seed) : settings(std::move(s)), rng_(seed_state(seed)) {
    // Sized from the member, since s has been moved from.
    particles_.reserve(static_cast<size_t>(capacity()));
}

void ParticleEmitter::reseed(uint32_t seed) { rng_ = seed_state(seed); }

int ParticleEmitter::capacity() const { return std::clamp(settings.max_particles, 1, kMaxCapacity); }

float ParticleEmitter::random_signed() {
    // xorshift64*: tiny, and the same sequence on every platform.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    const uint64_t r = rng_ * 0x2545F4914F6CDD1DULL;
    // The top 24 bits fit a float exactly and map to -1 up to just under 1; 2^23 gives 0.
    return static_cast<float>(r >> 40) / static_cast<float>(1 << 23) - 1.0f;
}

void ParticleEmitter::emit(int count) {
    const size_t cap = static_cast<size_t>(capacity());
    if (particles_.capacity() < cap) particles_.reserve(cap);
    // When full, the remaining births are dropped, not postponed.
    for (int i = 0; i < count && particles_.size() < cap; ++i) {
        Particle p;
        // Braces fix the order of the draws from left to right; reordering them would change every
        // replay.
        const Vec3 offset{random_signed(), random_signed(), random_signed()};
        const Vec3 jitter{random_signed(), random_signed(), random_signed()};
        p.position = position + rotation * (offset * settings.position_spread);
        p.velocity = rotation * (settings.velocity + jitter * settings.velocity_spread);
        p.lifetime = std::max(0.01f, settings.lifetime + random_signed() * settings.lifetime_spread);
        particles_.push_back(p);
    }
}

void ParticleEmitter::update(float dt) {
    dt = std::clamp(dt, 0.0f, kMaxStep);
    // The floor at 0 stops strong drag from reversing motion: 20 * 0.25 would otherwise give a
    // factor of -4.
    const float keep = std::max(0.0f, 1.0f - std::clamp(settings.drag, 0.0f, 20.0f) * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Fills the gap with the last particle, so order is not kept. i stays put because the
            // moved particle still needs its step.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + settings.gravity * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!emitting) {
        // Drops the leftover fraction so a restart begins from zero.
        pending_ = 0;
        return;
    }
    // Carries fractions between steps: rate 10 at 0.016 s adds 0.16, so the seventh step reaches
    // 1.12, emits one and keeps 0.12.
    pending_ += std::clamp(settings.rate, 0.0f, 10000.0f) * dt;
    const int whole = static_cast<int>(pending_);
    pending_ -= static_cast<float>(whole);
    emit(whole);
}

void ParticleEmitter::clear() {
    particles_.clear();
    pending_ = 0;
}

float ParticleEmitter::size_of(const Particle& p) const {
    // Reads the current settings, so changing the sizes also affects live particles. From 0.3 to
    // 0.6, a third of the way through life gives 0.4.
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return settings.start_size + (settings.end_size - settings.start_size) * t;
}

Color ParticleEmitter::color_of(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    const Color& a = settings.start_color;
    const Color& b = settings.end_color;
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
