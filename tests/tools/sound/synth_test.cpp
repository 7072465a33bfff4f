/*
 * Checks the generated sound clips against a table of expected names, lengths and loop flags.
 * GeneratedClip runs its three tests once per row of kClips, with SetUp generating a fresh clip
 * each time, while the plain tests compare the list of names, repeatability and the timing-only
 * variant with full generation. A new generator therefore needs a row in kClips, or the name list
 * test fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/sound/synth.h"

using namespace sound;

namespace {

struct Expected {
    const char* name;
    float seconds;
    bool loops;
};

// Rough lengths the game's timing and mixing were tuned against.
const Expected kClips[] = {
    {"engine", 1.0f, true},          {"plow", 2.0f, true},        {"horn", 0.6f, false},
    {"siren", 2.0f, true},           {"click", 0.04f, false},     {"level_complete", 1.5f, false},
    {"level_fail", 1.5f, false},     {"coin", 0.3f, false},       {"water", 2.0f, true},
    {"music", 16.0f, true},          {"spray", 0.5f, false},      {"wind", 4.0f, true},
    {"dog_woof", 0.4f, false},       {"moo", 1.6f, false},        {"neigh", 1.4f, false},
    {"baa", 0.9f, false},            {"farm_ambience", 6.0f, true}, {"hoof_steps", 1.0f, true},
};

// Root mean square of the samples in [from, to). The range must not be empty, since the sum is
// divided by its length. Samples 3 and 4 give sqrt(25 / 2), about 3.5.
double rms(const std::vector<int16_t>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Sorts the jumps between neighbouring samples and picks one by rank. It needs at least two
// samples; 101 samples give 100 jumps, and 0.99 picks index 98.
int step_percentile(const std::vector<int16_t>& s, double fraction) {
    std::vector<int> steps;
    for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    return steps[static_cast<size_t>(fraction * (steps.size() - 1))];
}

class GeneratedClip : public testing::TestWithParam<Expected> {
protected:
    void SetUp() override {
        std::optional<SoundClip> c = generate_clip(GetParam().name);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a clip that
        // was not generated.
        ASSERT_TRUE(c.has_value());
        clip = std::move(*c);
    }
    SoundClip clip;
};

}  // namespace

TEST_P(GeneratedClip, HasItsNameLengthAndLoopFlag) {
    const Expected& e = GetParam();
    EXPECT_EQ(clip.name, e.name);
    EXPECT_EQ(clip.sample_rate, 44100);
    EXPECT_NEAR(clip.length_seconds(), e.seconds, e.seconds * 0.1f);
    EXPECT_EQ(clip_loops(e.name), e.loops);
}

TEST_P(GeneratedClip, IsLoudButDoesNotClip) {
    int peak = 0;
    // Widened to int first, so -32768 counts as 32768 and fails the limit below too.
    for (int16_t s : clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_LT(peak, 32767);
    EXPECT_GT(peak, 0.8 * 32767);
    EXPECT_GT(rms(clip.samples, 0, clip.samples.size()), 0.05 * 32767);
}

TEST_P(GeneratedClip, EndsMatchHowItIsPlayed) {
    const auto& s = clip.samples;
    if (GetParam().loops) {
        // The jump from the last sample back to the first is no bigger than
        // the ordinary steps inside, and neither end is faded out.
        EXPECT_LE(std::abs(s.front() - s.back()), step_percentile(s, 0.99));
        // Two percent of the clip: 882 samples for one second at 44100 Hz.
        const size_t edge = s.size() / 50;
        const double whole = rms(s, 0, s.size());
        EXPECT_GT(rms(s, 0, edge), 0.25 * whole);
        EXPECT_GT(rms(s, s.size() - edge, s.size()), 0.25 * whole);
    } else {
        EXPECT_LE(std::abs(s.front()), 64);
        EXPECT_LE(std::abs(s.back()), 64);
    }
}

INSTANTIATE_TEST_SUITE_P(AllClips, GeneratedClip, testing::ValuesIn(kClips),
                         [](const testing::TestParamInfo<Expected>& p) { return std::string(p.param.name); });

TEST(SoundSynth, NamesListEveryGeneratorAndNothingElse) {
    std::vector<std::string> expected;
    for (const Expected& e : kClips) expected.emplace_back(e.name);
    std::vector<std::string> names = clip_names();
    // Sorting both lists makes order irrelevant, while a missing, extra or repeated name still
    // fails.
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    EXPECT_FALSE(generate_clip("trumpet").has_value());
    EXPECT_FALSE(generate_clip("").has_value());
    EXPECT_FALSE(clip_loops("trumpet"));
}

TEST(SoundSynth, SameNameGivesIdenticalSamples) {
    for (const char* name : {"plow", "spray"}) {  // the noise-based ones
        EXPECT_EQ(generate_clip(name)->samples, generate_clip(name)->samples) << name;
    }
}

TEST(SoundSynth, LengthOfEmptyOrRatelessClipIsZero) {
    SoundClip c;
    EXPECT_EQ(c.length_seconds(), 0.0f);
    c.samples.resize(100);
    // A zero rate must give zero length, not a division by zero.
    c.sample_rate = 0;
    EXPECT_EQ(c.length_seconds(), 0.0f);
}

TEST(TimingClips, KnowTheirLengthWithoutSamples) {
    for (const std::string& name : sound::clip_names()) {
        const auto full = sound::generate_clip(name);
        const auto timing = sound::timing_clip(name);
        // Stops before the optionals are dereferenced below.
        ASSERT_TRUE(full && timing) << name;
        EXPECT_TRUE(timing->timing_only()) << name;
        EXPECT_EQ(timing->frames, full->samples.size()) << name;
        EXPECT_FLOAT_EQ(*sound::clip_length(name), full->length_seconds()) << name;
    }
    EXPECT_FALSE(sound::timing_clip("nope"));
}
