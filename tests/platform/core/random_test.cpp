/*
 * Checks a seeded random generator in two ways: exact outputs for fixed seeds, and the limits and
 * spread of thousands of draws. The seeds are constants, so even the tests on spread give the same
 * result on every run and cannot fail by chance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/core/random.h"

using namespace engine;

TEST(Random, KnownSequenceOnEveryMachine) {
    // Worked out by hand from the published splitmix64 and xoshiro128**
    // steps; a change here changes every replay and scenario.
    struct Case { uint64_t seed; std::vector<uint32_t> first; };
    // Seed 0 must work like the rest: xoshiro128** would return zeros for ever from an all-zero
    // state, so splitmix64 first spreads the seed over the state. The last seed needs more than 32
    // bits, so cutting it short would show.
    const Case cases[] = {
        {1, {0x650941ba, 0x54d30301, 0x25d2f321, 0x3fabdca9}},
        {0, {0xdec9045d, 0x9a089d75, 0xab77d362, 0xc3e16405}},
        {12345678901234, {0x0ee431ec, 0xd7de024b, 0x9468e1ce, 0xc016ab79}},
    };
    for (const Case& c : cases) {
        Random r(c.seed);
        std::vector<uint32_t> got;
        for (size_t i = 0; i < c.first.size(); ++i) got.push_back(r.next_u32());
        EXPECT_EQ(got, c.first) << c.seed;
    }
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        // Drawn once and kept, since a second call for the comparison with c would put a out of
        // step with b.
        uint32_t va = a.next_u32();
        EXPECT_EQ(va, b.next_u32());
        differs |= va != c.next_u32();
    }
    EXPECT_TRUE(differs);
    a.seed(42);
    Random fresh(42);
    EXPECT_EQ(a.value(), fresh.value());  // reseeding starts over
    EXPECT_EQ(a.range(0, 100), fresh.range(0, 100));
    EXPECT_EQ(a.inside_unit_sphere(), fresh.inside_unit_sphere());
}

TEST(Random, IntRangesStayInsideAndCoverEveryValue) {
    Random r(7);
    struct Case { int min; int max_exclusive; };
    for (Case c : {Case{0, 6}, Case{-3, 4}, Case{10, 11}}) {
        std::vector<int> hits(static_cast<size_t>(c.max_exclusive - c.min), 0);
        for (int i = 0; i < 6000; ++i) {
            int v = r.range(c.min, c.max_exclusive);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max_exclusive);
            ++hits[static_cast<size_t>(v - c.min)];
        }
        // Each value must get more than half its fair share: for 0 to 6 that is over 500 of about
        // 1000 hits.
        for (int h : hits) EXPECT_GT(h, 6000 / static_cast<int>(hits.size()) / 2) << c.min << ".." << c.max_exclusive;
    }
    EXPECT_EQ(r.range(5, 5), 5);
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(r.range(5, 2), 5);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        int v = r.range(INT_MIN, INT_MAX);  // widest span: no overflow
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatRangesStayInside) {
    Random r(99);
    double sum = 0;
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        // The upper end is allowed here, unlike in the int ranges.
        ASSERT_LE(v, 1.0f);
        sum += v;
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        float f = r.range(0.1f, 0.3f);
        ASSERT_GE(f, 0.1f);
        ASSERT_LE(f, 0.3f);
        float back = r.range(2.0f, -2.0f);  // reversed ends still bound it
        ASSERT_GE(back, -2.0f);
        ASSERT_LE(back, 2.0f);
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    EXPECT_EQ(r.range(3.0f, 3.0f), 3.0f);
}

TEST(Random, InsideUnitSphere) {
    Random r(5);
    int octants[8] = {};
    for (int i = 0; i < 4000; ++i) {
        Vec3 p = r.inside_unit_sphere();
        ASSERT_LE(glm::dot(p, p), 1.0f);
        // One bit per axis gives an index from 0 to 7: x and z positive, y not, is 1 + 4 = 5. An
        // even spread puts about 500 points in each.
        ++octants[(p.x > 0) + 2 * (p.y > 0) + 4 * (p.z > 0)];
    }
    for (int n : octants) EXPECT_GT(n, 300);
}
