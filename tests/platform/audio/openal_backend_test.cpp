/*
 * Runs OpenAlBackend on the machine's own audio device and checks starting, pausing, stopping and
 * the sharing of a limited pool of sources. The fixture opens a new backend for each test and
 * skips the test when there is no device. Playback here follows real time, so tests that need a
 * clip to advance sleep. The tests of library logging and of the fallback to silence do not use
 * the fixture.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/log_capture.h"
#include "platform/audio/openal_backend.h"

using namespace engine;

namespace {

// The samples form a ramp from 0 to 4900 that repeats every 50 samples, which at 22050 samples a
// second is a 441 Hz tone.
SoundClip tone(std::string name, float seconds) {
    SoundClip c;
    c.name = std::move(name);
    c.sample_rate = 22050;
    c.samples.resize(static_cast<size_t>(seconds * c.sample_rate));
    for (size_t i = 0; i < c.samples.size(); ++i) c.samples[i] = static_cast<int16_t>((i % 50) * 100);
    return c;
}

// Machines without a sound card (build servers) skip these.
class OpenAlVoices : public testing::Test {
protected:
    void SetUp() override {
        audio = OpenAlBackend::open();
        // A skip in SetUp keeps the test body from running, so the tests can use `audio` without
        // checking it for null.
        if (!audio) GTEST_SKIP() << "alcOpenDevice failed: no audio device";
    }
    std::unique_ptr<OpenAlBackend> audio;
};

}  // namespace

TEST(OpenAlOpen, TheAudioLibrariesPrintNothingOfTheirOwn) {
    // With a level already set, the libraries may print, and the final check for "0" would not
    // hold.
    if (std::getenv("ALSOFT_LOGLEVEL")) GTEST_SKIP() << "ALSOFT_LOGLEVEL is set in this environment";
    // The capture redirects the stderr descriptor itself, so it also catches what C libraries
    // write.
    testing::internal::CaptureStderr();
    { auto audio = OpenAlBackend::open(); }  // with or without a device
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("AL lib"), std::string::npos) << printed;
    EXPECT_STREQ(std::getenv("ALSOFT_LOGLEVEL"), "0");
}

TEST(OpenAlOpen, AUsersOwnLogLevelStays) {
    setenv("ALSOFT_LOGLEVEL", "3", 1);
    OpenAlBackend::quiet_library_logs();
    EXPECT_STREQ(std::getenv("ALSOFT_LOGLEVEL"), "3");
    // The variable belongs to the whole process and would otherwise reach later tests.
    unsetenv("ALSOFT_LOGLEVEL");
}

TEST_F(OpenAlVoices, ShortClipPlaysToItsEnd) {
    EXPECT_STREQ(audio->name(), "openal");
    audio->set_listener({0, 0, 0}, kIdentity, true);
    const int clip = audio->load_clip(tone("blip", 0.05f));
    ASSERT_NE(clip, kNoClip);
    // Loading an equal clip again gives the same handle, although the samples are in a new object.
    EXPECT_EQ(audio->load_clip(tone("blip", 0.05f)), clip);
    const VoiceId v = audio->play(clip, {.volume = 0.2f, .spatial = true, .position = {3, 0, 4}});
    ASSERT_NE(v, kNoVoice);
    EXPECT_TRUE(audio->is_playing(v));
    // The clip lasts 0.05 s; the deadline only keeps a voice that never ends from hanging the
    // test.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (audio->is_playing(v) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        audio->update(0.01f);
    }
    EXPECT_FALSE(audio->is_playing(v));
}

TEST_F(OpenAlVoices, FullPoolStealsTheOldestOneShotButNeverALoop) {
    // Five seconds is long enough that no voice ends by itself during the test, so one that has
    // stopped must have been stolen.
    const int clip = audio->load_clip(tone("long", 5));
    const size_t pool = audio->source_count();
    // One source goes to the loop, so at least one more is needed, or `shots` would be empty and
    // front() invalid.
    ASSERT_GT(pool, 1u);
    const VoiceId looped = audio->play(clip, {.volume = 0, .loop = true});
    std::vector<VoiceId> shots;
    // Starting at 1 leaves room for the loop: a pool of 16 gets 15 one-shots, and the next play
    // has to take the source of the first of them.
    for (size_t i = 1; i < pool; ++i) shots.push_back(audio->play(clip, {.volume = 0}));
    const VoiceId extra = audio->play(clip, {.volume = 0});
    ASSERT_NE(extra, kNoVoice);
    EXPECT_TRUE(audio->is_playing(looped));
    EXPECT_FALSE(audio->is_playing(shots.front()));
    EXPECT_TRUE(audio->is_playing(shots.back()));
    EXPECT_TRUE(audio->is_playing(extra));
}

TEST_F(OpenAlVoices, VoicesStartedWhilePausedWaitForResume) {
    const int clip = audio->load_clip(tone("long", 5));
    audio->pause_all(true);
    const VoiceId v = audio->play(clip, {.volume = 0});
    audio->update(0.1f);
    EXPECT_TRUE(audio->is_playing(v));
    // A voice waiting for the global resume counts as playing, but its clock has not moved.
    EXPECT_EQ(audio->voice_time(v), 0.0f);
    audio->pause_all(false);
    EXPECT_TRUE(audio->is_playing(v));
    audio->stop(v);
    EXPECT_FALSE(audio->is_playing(v));
}

TEST_F(OpenAlVoices, APausedVoiceStaysPutThroughAGlobalResume) {
    const int clip = audio->load_clip(tone("long", 5));
    const VoiceId v = audio->play(clip, {.volume = 0, .paused = true});
    audio->pause_all(true);
    audio->pause_all(false);
    // Real time has to pass here, or a voice wrongly started by the global resume would still read
    // 0.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    audio->update(0.05f);
    EXPECT_TRUE(audio->is_playing(v));
    EXPECT_EQ(audio->voice_time(v), 0.0f);
    // The parameters are replaced as a whole, so leaving out `paused` releases the voice.
    audio->update_voice(v, {.volume = 0});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GT(audio->voice_time(v), 0.0f);
}

TEST_F(OpenAlVoices, PoolFullOfLoopsRefusesNewVoices) {
    const int clip = audio->load_clip(tone("long", 5));
    for (size_t i = 0; i < audio->source_count(); ++i) ASSERT_NE(audio->play(clip, {.volume = 0, .loop = true}), kNoVoice);
    // Loops are not stolen, so with each source held by one the play fails instead of cutting a
    // loop short.
    EXPECT_EQ(audio->play(clip, {.volume = 0}), kNoVoice);
}

TEST(AudioBackendFactory, WithoutADeviceRunsSilentWarningOnce) {
    // The condition is the reverse of the fixture's: the fallback can be seen only where opening a
    // device fails. Two backends are then made, but the warning comes once.
    if (OpenAlBackend::open()) GTEST_SKIP() << "this machine has an audio device";
    LogCapture log;
    EXPECT_STREQ(make_audio_backend(true)->name(), "silent");
    EXPECT_STREQ(make_audio_backend(true)->name(), "silent");
    EXPECT_EQ(log.warnings, std::vector<std::string>{"no audio device: running silent"});
}
