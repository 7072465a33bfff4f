/*
 * Drives a ParticleEmitter from the fields of a scene component. The public fields are only
 * wishes: sync() limits several of them and copies them with the transform into the emitter, and
 * it runs at the start of each burst and in each simulate() step, so edits made between steps take
 * effect at the next one. awake() seeds the randomness, and play() and stop() merely switch the
 * flag that simulate() hands on.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/material_library.h"
#include "platform/render/render_system.h"

namespace engine {

ENGINE_REGISTER(ParticleSystem);

namespace {
constexpr float kGravity = 9.81f;  // m/s^2
}

void ParticleSystem::describe(Fields& f) {
    Component::describe(f);
    f.field("rate", rate);
    f.field("start_speed", start_speed);
    f.field("velocity", velocity);
    f.field("world_velocity", world_velocity);
    f.field("spread", spread);
    f.field("area", area);
    f.field("start_size", start_size);
    f.field("end_size", end_size);
    f.field("start_lifetime", start_lifetime);
    f.field("lifetime_spread", lifetime_spread);
    f.field("start_color", start_color);
    f.field("end_color", end_color);
    f.field("gravity_modifier", gravity_modifier);
    f.field("drag", drag);
    f.field("max_particles", max_particles);
    f.field("play_on_awake", play_on_awake);
    f.field("looping", looping);
    f.field("duration", duration);
    f.field("min_emission", min_emission);
    f.field("max_emission", max_emission);
    f.field("texture", texture);
    f.field("additive", additive);
    f.method("play", &ParticleSystem::play);
    f.method("stop", &ParticleSystem::stop);
    f.method("clear", &ParticleSystem::clear);
}

void ParticleSystem::awake() {
    const uint32_t seed = world().random().next_u32();
    emitter_.reseed(seed);
    // One draw from the world feeds both generators. The xor makes the seeds differ, and burst
    // counts from random_ then leave the emitter's own sequence undisturbed.
    random_.seed(seed ^ 0x5bd1e995u);
    if (!texture_known(texture)) {
        Log::warning("ParticleSystem on '" + game_object().path() + "': texture '" + texture +
                     "' is neither generated nor a file; drawn magenta");
    }
    if (play_on_awake) play();
}

void ParticleSystem::on_enable() { world().system<RenderSystem>().join(*this); }
void ParticleSystem::on_disable() { world().system<RenderSystem>().leave(*this); }

void ParticleSystem::play() {
    playing_ = true;
    // Restarts the duration count, so play() during a run extends it. Particles already out stay.
    played_ = 0;
}

void ParticleSystem::stop() { playing_ = false; }
void ParticleSystem::clear() { emitter_.clear(); }

void ParticleSystem::sync() {
    ParticleSettings& s = emitter_.settings;
    const Quat rotation = transform().rotation();
    // The emitter turns `velocity` by its rotation; world velocity is turned back first.
    const Vec3 extra = world_velocity ? glm::inverse(rotation) * velocity : velocity;
    s.rate = std::clamp(rate, 0.0f, 10000.0f);
    s.velocity = Vec3(0, 0, start_speed) + extra;
    s.velocity_spread = Vec3(std::max(spread, 0.0f));
    s.position_spread = glm::max(area, Vec3(0));
    s.start_size = start_size;
    s.end_size = end_size;
    // A positive lifetime matters because size and colour divide age by it.
    s.lifetime = std::max(start_lifetime, 0.01f);
    s.lifetime_spread = std::max(lifetime_spread, 0.0f);
    s.start_color = start_color;
    s.end_color = end_color;
    // A modifier of 0.5 gives -4.905 m/s^2 on y; a negative one makes particles rise.
    s.gravity = Vec3(0, -kGravity * std::clamp(gravity_modifier, -10.0f, 10.0f), 0);
    s.drag = drag;
    s.max_particles = max_particles;
    if (s.texture != texture) s.texture = texture;
    s.additive = additive;
    emitter_.position = transform().position();
    emitter_.rotation = rotation;
}

void ParticleSystem::emit(int count) {
    // A burst may come before the first simulate() or after the object moved, so settings and
    // position are refreshed first.
    sync();
    emitter_.emit(std::max(count, 0));
}

void ParticleSystem::emit() {
    // The two limits work in either order, and negative ones count as 0. With 2 and 4, a draw
    // below 2.5 gives 2 and one from 3.5 up gives 4.
    const float lo = std::max(0.0f, std::min(min_emission, max_emission));
    const float hi = std::max(0.0f, std::max(min_emission, max_emission));
    emit(static_cast<int>(std::lround(random_.range(lo, hi))));
}

void ParticleSystem::simulate(float dt) {
    if (playing_ && !looping) {
        played_ += dt;
        // Checked before the emitter runs, so the step that reaches the duration no longer emits
        // at the steady rate.
        if (played_ >= duration) playing_ = false;
    }
    sync();
    emitter_.emitting = playing_;
    // Runs even when stopped, so that live particles keep moving and age out.
    emitter_.update(dt);
}

}  // namespace engine
