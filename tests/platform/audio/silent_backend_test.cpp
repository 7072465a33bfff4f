/*
 * Checks SilentBackend, which makes no sound but keeps a clock for each voice, so playback rules
 * can be tested exactly and without waiting. Tests load clips of known length, start voices on
 * them and move time with update(), then ask whether a voice still plays and how far into its clip
 * it is. The last tests cover the backend factory when no sound is wanted, and the limits on pitch
 * and volume.
 */
#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/silent_backend.h"

using namespace engine;

namespace {

// The sample count is seconds times rate, so a rate of 0 gives a clip with no samples as well as a
// bad rate.
SoundClip silent_clip(std::string name, float seconds, int rate = 1000) {
    SoundClip c;
    c.name = std::move(name);
    c.sample_rate = rate;
    c.samples.assign(static_cast<size_t>(seconds * rate), 0);
    return c;
}

// Steps chosen as binary fractions so the clock adds up exactly.
constexpr float kStep = 1.0f / 64;

class SilentVoices : public testing::Test {
protected:
    SilentBackend audio;
    // Members are initialized in the order they are declared, so `audio` must stay above this
    // line, which loads a clip into it.
    int one_second = audio.load_clip(silent_clip("one_second", 1.0f));

    // Seconds of update() until `voice` stops, or -1 if it outlives `limit`.
    float run_until_stopped(VoiceId voice, float limit = 10) {
        // Time is returned after the step that ended the voice, so the result is a whole number of
        // steps and at least 1/64 s. The step that reaches `limit` is still run.
        for (float t = kStep; t <= limit; t += kStep) {
            audio.update(kStep);
            if (!audio.is_playing(voice)) return t;
        }
        return -1;
    }
};

}  // namespace

TEST_F(SilentVoices, OneShotPlaysForClipLengthOverPitch) {
    struct Case {
        float pitch, seconds;
    };
    // Length is divided by pitch, so pitch 2 gives 0.5 s. Pitch 100 is cut to kMaxPitch first.
    // Since results come in whole steps, 1/kMaxPitch has to be a multiple of 1/64 for that case to
    // match.
    for (Case c : {Case{1, 1}, Case{2, 0.5f}, Case{0.5f, 2}, Case{100, 1.0f / kMaxPitch}}) {
        const VoiceId v = audio.play(one_second, {.pitch = c.pitch});
        EXPECT_TRUE(audio.is_playing(v));
        EXPECT_FLOAT_EQ(run_until_stopped(v), c.seconds) << "pitch " << c.pitch;
        // The id of a finished voice may still be asked about; its time reads 0, not the clip's
        // length.
        EXPECT_EQ(audio.voice_time(v), 0.0f);
    }
    EXPECT_EQ(audio.voice_count(), 0u);
}

TEST_F(SilentVoices, VoiceTimeIsSecondsIntoTheClip) {
    const VoiceId v = audio.play(one_second, {.pitch = 2});
    audio.update(0.25f);
    // The time is a position in the clip, not time elapsed: 0.25 s at pitch 2 is 0.5 s into it.
    EXPECT_FLOAT_EQ(audio.voice_time(v), 0.5f);
}

TEST_F(SilentVoices, LoopPlaysUntilStoppedAndWraps) {
    const VoiceId v = audio.play(one_second, {.loop = true});
    // The -1 means that the voice was still playing after 3.25 s. Three full passes are taken off,
    // which leaves 0.25 s.
    EXPECT_EQ(run_until_stopped(v, 3.25f), -1);
    EXPECT_NEAR(audio.voice_time(v), 0.25f, 1e-4f);
    audio.stop(v);
    EXPECT_FALSE(audio.is_playing(v));
}

TEST_F(SilentVoices, TurningLoopOffLetsTheVoiceEnd) {
    const VoiceId v = audio.play(one_second, {.loop = true});
    audio.update(1.5f);
    // The voice is half-way through its second pass and finishes it, so it ends 0.5 s later and
    // not at once.
    audio.update_voice(v, {.loop = false});
    EXPECT_FLOAT_EQ(run_until_stopped(v), 0.5f);
}

TEST_F(SilentVoices, OverlappingPlaysAreSeparateVoices) {
    const VoiceId first = audio.play(one_second, {});
    audio.update(0.5f);
    const VoiceId second = audio.play(one_second, {});
    EXPECT_NE(first, second);
    EXPECT_EQ(audio.voice_count(), 2u);
    audio.update(0.5f);
    EXPECT_FALSE(audio.is_playing(first));
    EXPECT_TRUE(audio.is_playing(second));
    EXPECT_FLOAT_EQ(audio.voice_time(second), 0.5f);

    const VoiceId third = audio.play(one_second, {});
    // `third` started after `first` had ended. Stopping `second` must reach only the voice with
    // that id.
    audio.stop(second);
    EXPECT_TRUE(audio.is_playing(third));
}

TEST_F(SilentVoices, PausedVoicesKeepTheirPlace) {
    const VoiceId v = audio.play(one_second, {});
    audio.update(0.25f);
    audio.pause_all(true);
    const VoiceId started_paused = audio.play(one_second, {});
    // Five seconds would end both one-second voices if their clocks ran. After the resume the
    // first has 0.75 s left, its place unchanged.
    audio.update(5);
    EXPECT_TRUE(audio.is_playing(v));
    EXPECT_TRUE(audio.is_playing(started_paused));
    EXPECT_FLOAT_EQ(audio.voice_time(v), 0.25f);
    EXPECT_EQ(audio.voice_time(started_paused), 0.0f);
    audio.pause_all(false);
    EXPECT_FLOAT_EQ(run_until_stopped(v), 0.75f);
}

TEST_F(SilentVoices, APausedVoiceHoldsItsPlaceUntilUnpaused) {
    const VoiceId v = audio.play(one_second, {.paused = true});
    audio.update(5);
    EXPECT_TRUE(audio.is_playing(v));
    EXPECT_EQ(audio.voice_time(v), 0.0f);
    // Empty parameters mean the defaults, which are not paused, so the voice now plays its full
    // second.
    audio.update_voice(v, {});
    EXPECT_FLOAT_EQ(run_until_stopped(v), 1.0f);
}

TEST_F(SilentVoices, MutedVoiceStillKeepsTime) {
    const VoiceId v = audio.play(one_second, {.muted = true});
    // Muting affects only what is heard, so the voice ends at the same time as an audible one.
    EXPECT_FLOAT_EQ(run_until_stopped(v), 1.0f);
}

TEST_F(SilentVoices, EmptyClipEndsOnTheNextUpdate) {
    const int empty = audio.load_clip(silent_clip("empty", 0));
    const VoiceId once = audio.play(empty, {});
    const VoiceId looped = audio.play(empty, {.loop = true});
    // A step of zero is enough to end a voice whose clip has no length. The looped one stays,
    // though it has no length to wrap around.
    audio.update(0);
    EXPECT_FALSE(audio.is_playing(once));
    EXPECT_TRUE(audio.is_playing(looped));
}

TEST_F(SilentVoices, SameClipLoadsToTheSameHandle) {
    // Clips are matched by content, not by object: an equal clip built anew gets the old handle,
    // and the next line shows that the name alone is not enough.
    EXPECT_EQ(audio.load_clip(silent_clip("one_second", 1.0f)), one_second);
    EXPECT_NE(audio.load_clip(silent_clip("one_second", 2.0f)), one_second);  // same name, other samples
    EXPECT_NE(audio.load_clip(silent_clip("other", 1.0f)), one_second);
}

TEST_F(SilentVoices, BadClipsAndHandlesWarnOnceAndPlayNothing) {
    LogCapture log;
    EXPECT_EQ(audio.load_clip(silent_clip("broken", 1.0f, 0)), kNoClip);
    EXPECT_EQ(audio.play(kNoClip, {}), kNoVoice);
    EXPECT_EQ(audio.play(kNoClip, {}), kNoVoice);
    EXPECT_EQ(audio.play(42, {}), kNoVoice);
    EXPECT_FALSE(audio.is_playing(kNoVoice));
    // The second play with kNoClip adds no warning, since each bad handle is reported once, and
    // asking about kNoVoice is not an error.
    ASSERT_EQ(log.warnings.size(), 3u);
    EXPECT_EQ(log.warnings[0], "sound 'broken': bad sample rate 0");
    EXPECT_EQ(log.warnings[1], "play: no clip with handle -1");
    EXPECT_EQ(log.warnings[2], "play: no clip with handle 42");
}

TEST(AudioBackendFactory, NoSoundWantedGivesSilentWithoutWarning) {
    LogCapture log;
    EXPECT_STREQ(make_audio_backend(false)->name(), "silent");
    EXPECT_TRUE(log.warnings.empty());
}

TEST(AudioBackendFactory, PitchAndVolumeAreKeptInRange) {
    EXPECT_EQ(clamp_pitch(0), kMinPitch);
    EXPECT_EQ(clamp_pitch(-1), kMinPitch);
    EXPECT_EQ(clamp_pitch(1e9f), kMaxPitch);
    // NaN compares false with both limits, so it needs an answer of its own: normal pitch here,
    // and silence for volume below.
    EXPECT_EQ(clamp_pitch(std::numeric_limits<float>::quiet_NaN()), 1.0f);
    EXPECT_EQ(clamp_volume(2), 1.0f);
    EXPECT_EQ(clamp_volume(-1), 0.0f);
    EXPECT_EQ(clamp_volume(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}
