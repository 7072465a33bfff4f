#pragma once
// A CPU particle emitter: plain data plus a fixed-step friendly update. Its
// random numbers come from its own seed, so a replay gives the same spray.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;       // seconds since birth
    float lifetime = 1;  // seconds
};

struct ParticleSettings {
    float rate = 20.0f;              // particles per second while emitting, 0..10000
    Vec3 velocity{0, 1, 0};          // m/s at birth, in the emitter's frame
    Vec3 velocity_spread{0.5f};      // m/s, uniform +- per axis
    Vec3 position_spread{0};         // metres, uniform +- per axis around the emitter
    float start_size = 0.3f;         // metres
    float end_size = 0.6f;           // metres
    float lifetime = 1.5f;           // seconds, > 0
    float lifetime_spread = 0.3f;    // seconds, uniform +-
    Color start_color{1, 1, 1, 1};
    Color end_color{1, 1, 1, 0};
    Vec3 gravity{0, -9.81f, 0};      // m/s^2
    float drag = 0.0f;               // 1/s, 0..20: velocity lost per second
    int max_particles = 256;         // 1..20000
    std::string texture = "particle";
    bool additive = false;           // glowing sparks instead of smoke and snow
};

class ParticleEmitter {
public:
    explicit ParticleEmitter(ParticleSettings s = {}, uint32_t seed = 1);

    ParticleSettings settings;
    Vec3 position{0};
    Quat rotation = kIdentity;  // turns `velocity` and `position_spread`
    bool emitting = true;

    // Adds up to `count` particles now (fewer when full).
    void emit(int count);
    // Ages, moves and retires particles, then emits for `dt` seconds at `rate`.
    void update(float dt);
    void clear();
    void reseed(uint32_t seed);

    const std::vector<Particle>& particles() const { return particles_; }
    float size_of(const Particle& p) const;
    Color color_of(const Particle& p) const;

private:
    float random_signed();  // uniform in -1..1
    int capacity() const;

    uint64_t rng_;
    float pending_ = 0;  // fraction of a particle owed by the rate
    std::vector<Particle> particles_;
};

}  // namespace engine
