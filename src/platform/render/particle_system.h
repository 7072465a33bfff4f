#pragma once
// A particle emitter on a scene object: sprays camera-facing quads from the
// object's position. Particles live in world space once born, so a moving
// emitter leaves a trail of them. Simulated with game time (a paused game
// freezes the spray) and seeded from the world's random source at wake-up, so
// a replay gives the same spray.
#include <string>

#include "platform/core/component.h"
#include "platform/core/random.h"
#include "platform/render/particles.h"

namespace engine {

class ParticleSystem : public Component {
    ENGINE_COMPONENT(ParticleSystem)
public:
    float rate = 10.0f;            // particles per second while playing, 0..10000
    float start_speed = 1.0f;      // m/s along the object's forward (+z) at birth
    Vec3 velocity{0};              // m/s added at birth, in the object's axes or the world's
    bool world_velocity = false;   // `velocity` is in world axes (a spray that ignores the turn)
    float spread = 0.5f;           // m/s, uniform +- on each axis at birth
    Vec3 area{0};                  // metres, births uniform +- around the object on each local axis
    float start_size = 0.3f;       // metres
    float end_size = 0.6f;         // metres at the end of life
    float start_lifetime = 1.5f;   // seconds, > 0
    float lifetime_spread = 0.3f;  // seconds, uniform +-
    Color start_color{1, 1, 1, 1};
    Color end_color{1, 1, 1, 0};
    float gravity_modifier = 0.0f;  // multiple of 9.81 m/s^2 downwards, -10..10
    float drag = 0.0f;             // 1/s, 0..20
    int max_particles = 256;       // 1..20000
    bool play_on_awake = true;
    bool looping = true;
    float duration = 5.0f;         // seconds of emission per play() when not looping
    float min_emission = 0.0f;     // particles per emit() call, at least
    float max_emission = 0.0f;     // particles per emit() call, at most
    std::string texture = "particle";
    bool additive = false;         // glowing sparks instead of smoke and snow

    void describe(Fields& f) override;
    void awake() override;
    void on_enable() override;
    void on_disable() override;

    void play();
    // Stops emitting; particles already out live their lives.
    void stop();
    bool is_playing() const { return playing_; }
    void clear();
    // `count` particles now (fewer when full), whether playing or not.
    void emit(int count);
    // A random whole number between min_emission and max_emission.
    void emit();

    // One step of `dt` seconds of game time (the render system calls it each frame).
    void simulate(float dt);
    const ParticleEmitter& emitter() const { return emitter_; }
    size_t particle_count() const { return emitter_.particles().size(); }

private:
    void sync();

    ParticleEmitter emitter_;
    Random random_;
    bool playing_ = false;
    float played_ = 0;  // seconds since play()
};

}  // namespace engine
