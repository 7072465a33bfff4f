// Particle systems driven by the frame loop: game time, seeds from the
// world's random source, emission by rate and from code, velocity frames.
#include <gtest/gtest.h>

#include "platform/render/particle_system.h"
#include "support/test_world.h"

using namespace engine;
using testing_support::TestWorld;

namespace {

// With a lifetime of 100 seconds and no spread, no particle dies within the few seconds a test
// runs, so counts can be predicted from the rate alone. The limit of 2000 is well above what the
// tests emit.
ParticleSystem& spray(TestWorld& w, float rate = 50) {
    auto& p = w->create_object("Spray").add_component<ParticleSystem>();
    p.rate = rate;
    p.start_lifetime = 100;
    p.lifetime_spread = 0;
    p.max_particles = 2000;
    return p;
}

// Copies the positions out, so that two moments, or two worlds of which one is already gone, can
// be compared.
std::vector<Vec3> positions(const ParticleSystem& p) {
    std::vector<Vec3> out;
    for (const Particle& q : p.emitter().particles()) out.push_back(q.position);
    return out;
}

}  // namespace

TEST(ParticleSystemComponent, EmitsByGameTimeAndFreezesWhenPaused) {
    TestWorld w;
    ParticleSystem& p = spray(w);
    w.seconds(1.0);
    EXPECT_NEAR(static_cast<double>(p.particle_count()), 50.0, 1.0);
    const std::vector<Vec3> before = positions(p);
    // Two real seconds become 0.0000002 game seconds. At 50 particles a second that is 0.00001 of
    // a particle, so none is due and the old ones hardly move.
    w->set_time_scale(1e-7f);  // how the game pauses
    w.seconds(2.0);
    EXPECT_EQ(p.particle_count(), before.size());
    const std::vector<Vec3> after = positions(p);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NEAR(glm::distance(before[i], after[i]), 0, 1e-4f);

    w->set_time_scale(1);
    // Time runs at full speed again first. Otherwise the unchanged count would prove nothing,
    // since half a second at this rate would normally add 25.
    p.stop();
    EXPECT_FALSE(p.is_playing());
    w.seconds(0.5);
    EXPECT_EQ(p.particle_count(), before.size()) << "stopped: no new ones, the old ones live on";
}

TEST(ParticleSystemComponent, SeededFromTheWorldSoReplaysMatch) {
    auto run = [](uint64_t seed) {
        TestWorld w;
        // Seeded before the component exists, so the seed counts whenever the component first
        // draws from the random source.
        w->random().seed(seed);
        ParticleSystem& p = spray(w);
        p.spread = 2;
        w.seconds(0.5);
        return positions(p);
    };
    const auto a = run(3), b = run(3), c = run(4);
    ASSERT_FALSE(a.empty());
    // Exact equality is meant: the same seed and the same frame steps must repeat the same
    // arithmetic to the last bit.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(ParticleSystemComponent, EmissionFromCodeAndPlayOnce) {
    TestWorld w;
    ParticleSystem& p = spray(w, 0);
    // The rate is 0, so particles come from emit() calls alone. Equal limits take the chance out
    // of the burst size: 3 + 3 = 6, and then 10 more make 16.
    p.min_emission = p.max_emission = 3;  // how the boat's spume asks for a burst
    p.emit();
    p.emit();
    EXPECT_EQ(p.particle_count(), 6u);
    p.emit(10);
    EXPECT_EQ(p.particle_count(), 16u);

    auto& once = w->create_object("Once").add_component<ParticleSystem>();
    EXPECT_TRUE(once.is_playing());
    once.looping = false;
    once.duration = 0.5f;
    w.seconds(0.6);
    EXPECT_FALSE(once.is_playing());

    GameObject& held = w->create_object("Held");
    // A component added to an active object is already playing, as the one above shows. Adding it
    // while the object is inactive leaves time to clear play_on_awake before it is acted on.
    held.set_active(false);
    auto& idle = held.add_component<ParticleSystem>();
    idle.play_on_awake = false;
    held.set_active(true);
    w.seconds(0.5);
    EXPECT_EQ(idle.particle_count(), 0u);
    idle.play();
    w.seconds(0.5);
    EXPECT_GT(idle.particle_count(), 0u);
}

TEST(ParticleSystemComponent, VelocityInTheObjectsAxesOrTheWorlds) {
    for (bool world_axes : {false, true}) {
        TestWorld w;
        ParticleSystem& p = spray(w, 60);
        // A quarter turn about y carries the object's +z onto the world's +x. A velocity of 5
        // along z therefore shows up in v.x when read in the object's axes and stays in v.z when
        // read in the world's. Start speed and spread are 0, so nothing else adds to it.
        p.transform().set_euler_angles({0, 90, 0});  // forward is +x
        p.start_speed = 0;
        p.spread = 0;
        p.velocity = {0, 0, 5};
        p.world_velocity = world_axes;
        w.frames(3);
        ASSERT_GT(p.particle_count(), 0u);
        const Vec3 v = p.emitter().particles()[0].velocity;
        if (world_axes) EXPECT_NEAR(v.z, 5, 1e-4f);
        else EXPECT_NEAR(v.x, 5, 1e-4f);
        p.gravity_modifier = 1;
        w.frames(30);
        // Half a second of fall at about 9.8 per second squared gives roughly -4.9, so -3 leaves
        // room for how the steps are taken.
        EXPECT_LT(p.emitter().particles()[0].velocity.y, -3.0f) << "gravity pulls after half a second";
    }
}
