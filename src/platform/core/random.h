#pragma once
// A seeded random source that gives the same numbers on every machine and
// standard library (xoshiro128** seeded by splitmix64; no std:: distributions),
// so scenario runs and replays repeat exactly.
#include <cstdint>

#include "platform/core/math.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1);
    void seed(uint64_t seed);
    uint32_t next_u32();
    float value();                            // [0, 1], both ends included
    int range(int min, int max_exclusive);    // [min, max_exclusive); max_exclusive <= min gives min
    float range(float min, float max);        // [min, max], both ends included
    Vec3 inside_unit_sphere();                // length <= 1, uniform in volume

private:
    uint32_t state_[4] = {};
};

}  // namespace engine
