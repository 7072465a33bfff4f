/*
 * Steps emitters by fixed time slices, so that counts, speeds and positions can be worked out by
 * hand. Particles appear through the rate during update() or at once through emit(), and settings
 * changed between steps take effect on the live emitter. No window is needed.
 */
#include <gtest/gtest.h>

#include "platform/render/particles.h"

using namespace engine;

namespace {

ParticleSettings spray() {
    ParticleSettings s;
    s.rate = 50;
    s.velocity = {0, 3, 1};
    s.velocity_spread = Vec3(1);
    s.position_spread = {0.5f, 0, 0.5f};
    s.lifetime = 10;
    s.lifetime_spread = 0.5f;
    s.max_particles = 1000;
    return s;
}

// 90 steps of 1/60 s are 1.5 s, about 75 particles at rate 50, well below the capacity.
std::vector<Vec3> run(uint32_t seed, int steps) {
    ParticleEmitter e(spray(), seed);
    for (int i = 0; i < steps; ++i) e.update(1.0f / 60);
    std::vector<Vec3> out;
    for (const Particle& p : e.particles()) out.push_back(p.position);
    return out;
}

}  // namespace

TEST(ParticleEmitter, SameSeedSameSpray) {
    const auto a = run(7, 90), b = run(7, 90), c = run(8, 90);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(ParticleEmitter, RateCapacityAndLifetime) {
    ParticleSettings s = spray();
    s.rate = 20;
    s.lifetime_spread = 0;
    s.lifetime = 2;
    ParticleEmitter e(s);
    // One second at rate 20 gives about 20; the tolerance of 1 covers rounding in the summed
    // steps.
    for (int i = 0; i < 60; ++i) e.update(1.0f / 60);
    EXPECT_NEAR(static_cast<double>(e.particles().size()), 20.0, 1.0);

    e.emitting = false;
    for (int i = 0; i < 150; ++i) e.update(1.0f / 60);
    EXPECT_TRUE(e.particles().empty()) << "all should have died after their 2 s";

    e.settings.max_particles = 5;
    e.emit(50);
    EXPECT_EQ(e.particles().size(), 5u);
    // A long stall does not dump seconds of particles at once.
    ParticleEmitter stalled(spray());
    // 30 s at rate 50 would be 1500 particles; at most one second's worth may appear.
    stalled.update(30.0f);
    EXPECT_LE(stalled.particles().size(), 50u);
}

TEST(ParticleEmitter, GravityAndDragMoveParticles) {
    ParticleSettings s;
    s.velocity = {0, 0, 0};
    s.velocity_spread = Vec3(0);
    s.gravity = {0, -10, 0};
    s.lifetime = 5;
    s.lifetime_spread = 0;
    s.rate = 0;
    ParticleEmitter e(s);
    e.position = {1, 5, 2};
    e.emit(1);
    // Step n moves the particle by 0.01 * 0.1 * n; over 100 steps that is 0.001 * 5050 = 5.05
    // down. Moving before changing the velocity would give 4.95 and fail.
    for (int i = 0; i < 100; ++i) e.update(0.01f);
    const Particle& p = e.particles().at(0);
    EXPECT_NEAR(p.velocity.y, -10, 1e-3f);
    EXPECT_NEAR(p.position.y, 5 - 5.05f, 0.01f);  // semi-implicit Euler, 1 s at 10 m/s^2
    EXPECT_FLOAT_EQ(p.position.x, 1);

    e.settings.drag = 5;
    // Gravity alone would bring the velocity to -11 here, so drag has to outweigh it.
    e.update(0.1f);
    EXPECT_GT(e.particles()[0].velocity.y, -10.0f);
}

TEST(ParticleEmitter, SizeAndColourBlendOverLife) {
    ParticleSettings s;
    s.start_size = 1;
    s.end_size = 3;
    s.start_color = {1, 0, 0, 1};
    s.end_color = {0, 0, 1, 0};
    ParticleEmitter e(s);
    Particle p;
    p.lifetime = 2;
    p.age = 1;
    EXPECT_FLOAT_EQ(e.size_of(p), 2);
    const Color c = e.color_of(p);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST(ParticleEmitter, RotationTurnsTheSpray) {
    ParticleSettings s;
    s.velocity = {0, 0, 4};
    s.velocity_spread = Vec3(0);
    ParticleEmitter e(s);
    // A quarter turn about y carries +z to +x.
    e.rotation = euler_degrees({0, 90, 0});
    e.emit(1);
    EXPECT_NEAR(e.particles()[0].velocity.x, 4, 1e-4f);
    EXPECT_NEAR(e.particles()[0].velocity.z, 0, 1e-4f);
}
