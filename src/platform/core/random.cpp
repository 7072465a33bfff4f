#include "platform/core/random.h"

#include <algorithm>

namespace engine {
namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// 24 bits: every value is exact in a float, so the results are the same on
// any IEEE machine.
constexpr uint32_t kValueSteps = (1u << 24) - 1;

}  // namespace

Random::Random(uint64_t seed_value) { seed(seed_value); }

void Random::seed(uint64_t seed_value) {
    uint64_t x = seed_value;
    uint64_t a = splitmix64(x);
    uint64_t b = splitmix64(x);
    state_[0] = static_cast<uint32_t>(a);
    state_[1] = static_cast<uint32_t>(a >> 32);
    state_[2] = static_cast<uint32_t>(b);
    state_[3] = static_cast<uint32_t>(b >> 32);
    if ((state_[0] | state_[1] | state_[2] | state_[3]) == 0) state_[0] = 1;  // all-zero never moves
}

uint32_t Random::next_u32() {
    uint32_t* s = state_;
    uint32_t result = rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

float Random::value() { return static_cast<float>(next_u32() >> 8) / static_cast<float>(kValueSteps); }

int Random::range(int min, int max_exclusive) {
    if (max_exclusive <= min) return min;
    auto span = static_cast<uint32_t>(static_cast<int64_t>(max_exclusive) - min);
    // Multiply-and-reject: unbiased without a division on most draws.
    uint64_t m = uint64_t{next_u32()} * span;
    auto low = static_cast<uint32_t>(m);
    if (low < span) {
        uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = uint64_t{next_u32()} * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(m >> 32));
}

float Random::range(float min, float max) {
    float v = min + (max - min) * value();
    // Rounding may step one ulp past an end; the ends are promised.
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

Vec3 Random::inside_unit_sphere() {
    while (true) {
        Vec3 p(value() * 2 - 1, value() * 2 - 1, value() * 2 - 1);
        if (glm::dot(p, p) <= 1) return p;
    }
}

}  // namespace engine
