/*
 * Checks how AudioSource and AudioListener behave over a silent backend, which keeps time for its
 * voices without a sound device. The fixture writes two clips of known length, loads a scene with
 * a listener, a horn and looping music, and collects a line for each sound the world reports.
 * Since frames last exactly 1/64 s, a test can say on which frame a voice must end, and voice
 * counts show what is still running behind a source. The music starts as the scene loads, so it's
 * part of those counts and of the trace.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/alloc_counter.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/silent_backend.h"
#include "platform/core/class_registry.h"
#include "platform/core/field_access.h"
#include "support/test_world.h"
#include "tools/sound/wav.h"

using namespace engine;
using testing_support::TestWorld;
namespace fs = std::filesystem;

namespace {

// Binary fractions, so voice clocks add up exactly.
constexpr float kStep = 1.0f / 64;

// The horn stays silent until a test plays it. The music doesn't set play_on_awake and starts by
// default.
constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "components": [{"class": "AudioListener"}]},
  {"name": "Horn", "components": [{"class": "AudioSource", "clip": "sfx/second.wav", "play_on_awake": false}]},
  {"name": "Music", "components": [{"class": "AudioSource", "clip": "sfx/second.wav", "loop": true, "volume": 0.5}]}
]})";

// A game folder with two silent clips of known length, and the scene above.
class SoundScene : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("audio-source-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "sfx");
        std::ofstream(dir_ / "build.json") << R"({"scenes": ["Test"]})";
        write_clip("sfx/second.wav", 1.0f);
        write_clip("sfx/quarter.wav", 0.25f);
        auto content = std::make_shared<Content>();
        std::string why;
        ASSERT_TRUE(content->open(dir_, why)) << why;
        w->scenes().set_content(content);
        // Installed before the scene loads, because the music starts during loading and its line
        // has to be caught too.
        w->set_event_sink([this](std::string_view event, std::string_view details) {
            if (event == "sound") sounds.emplace_back(details);
        });
        ASSERT_TRUE(w.load(kScene));
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write_clip(const std::string& rel, float seconds) {
        SoundClip c;
        // At 1024 samples a second both lengths come out whole: 1024 samples for one second and
        // 256 for a quarter. A step of 1/64 s is 16 samples.
        c.sample_rate = 1024;
        c.samples.assign(static_cast<size_t>(seconds * 1024), 0);
        ASSERT_TRUE(sound::write_wav(c, (dir_ / rel).string()));
    }
    AudioSource& source(std::string_view path) { return *w.object(path).get_component<AudioSource>(); }
    // A cast to a reference throws std::bad_cast if the world runs another backend, so a wrong
    // setup can't pass unnoticed.
    SilentBackend& backend() { return dynamic_cast<SilentBackend&>(w->system<AudioSystem>().backend()); }
    // Frames of kStep until `s` falls silent; -1 when it outlives `limit`.
    int frames_until_silent(const AudioSource& s, int limit = 1000) {
        // Counts from 1, so the result is the frame during which the sound ended: a one-second
        // clip at pitch 1 gives 64.
        for (int n = 1; n <= limit; ++n) {
            w.frames(1, kStep);
            if (!s.is_playing()) return n;
        }
        return -1;
    }

    fs::path dir_;
    TestWorld w;
    std::vector<std::string> sounds;
};

}  // namespace

TEST_F(SoundScene, PlayingFollowsPlayStopAndClipLengthAtAnyClockScale) {
    AudioSource& horn = source("Horn");
    EXPECT_FALSE(horn.is_playing());
    // A pause freezes the game clock at 1e-7; sound runs on frame time regardless.
    for (float scale : {1.0f, 1e-7f}) {
        w->set_time_scale(scale);
        horn.play();
        // 63 of the clip's 64 frames: one short of the end, so the next single frame must silence
        // it. On the second pass the same time also shows that play() starts from zero again.
        w.frames(63, kStep);
        EXPECT_TRUE(horn.is_playing()) << "scale " << scale;
        EXPECT_FLOAT_EQ(horn.time(), 63 * kStep);
        w.frames(1, kStep);
        EXPECT_FALSE(horn.is_playing()) << "scale " << scale;
        EXPECT_FALSE(horn.sound_playing());

        horn.play();
        w.frames(8, kStep);
        horn.stop();
        EXPECT_FALSE(horn.is_playing());
    }
}

TEST_F(SoundScene, LoopOutlivesItsClipUntilTurnedOff) {
    AudioSource& music = source("Music");  // plays on awake
    // Three full rounds and a quarter, so the time within the clip reads 0.25 s.
    w.seconds(3.25, kStep);
    EXPECT_TRUE(music.is_playing());
    EXPECT_FLOAT_EQ(music.time(), 0.25f);
    music.set_loop(false);
    // With the loop off the current round still finishes: the 0.75 s left are 48 frames.
    EXPECT_EQ(frames_until_silent(music), 48);
}

TEST_F(SoundScene, EveryStartIsTracedOnce) {
    AudioSource& horn = source("Horn");
    horn.play();
    horn.play_one_shot();
    horn.play_one_shot("sfx/quarter.wav", 0.5f);
    // Calls by name, as text, must leave the same trace as direct calls.
    EXPECT_TRUE(w->call_method(horn, "Play"));
    EXPECT_TRUE(w->call_method(horn, "PlayOneShot", std::string("sfx/quarter.wav")));
    w.frames(4, kStep);
    horn.set_clip("sfx/quarter.wav");  // the playing voice moves to the new clip
    // Long enough for the music to wrap round twice. It still has one line in the list, so a
    // loop's new round isn't a new start.
    w.seconds(2, kStep);
    const std::vector<std::string> expected = {
        "Music: sfx/second.wav", "Horn: sfx/second.wav", "Horn: sfx/second.wav", "Horn: sfx/quarter.wav",
        "Horn: sfx/second.wav",  "Horn: sfx/quarter.wav", "Horn: sfx/quarter.wav"};
    EXPECT_EQ(sounds, expected);
}

TEST_F(SoundScene, OneShotsOverlapAndStopWithTheSource) {
    AudioSource& horn = source("Horn");
    horn.play_one_shot();
    w.frames(32, kStep);
    horn.play_one_shot();
    // A second one-shot doesn't replace the first: each has a voice of its own.
    EXPECT_EQ(backend().voice_count(), 3u);  // music and two clicks
    // The first one-shot has now played 64 frames and is gone, while the second has played 32.
    w.frames(32, kStep);
    EXPECT_TRUE(horn.is_playing());  // the second is half-way
    EXPECT_EQ(backend().voice_count(), 2u);
    horn.play_one_shot();
    // Ends both the half-played one-shot and the one just started, leaving the music's voice.
    horn.stop();
    EXPECT_FALSE(horn.is_playing());
    EXPECT_EQ(backend().voice_count(), 1u);
}

TEST_F(SoundScene, ChangesReachThePlayingVoice) {
    AudioSource& horn = source("Horn");
    horn.play();
    horn.set_pitch(2);
    // Twice the pitch uses up the clip twice as fast: 64 / 2 = 32 frames. The 0.5 written below
    // stretches it to 128.
    EXPECT_EQ(frames_until_silent(horn), 32);

    // Scene data and scenarios write the field itself.
    std::string why;
    // Writes the field without going through set_pitch(), so the source has to notice the new
    // value by itself.
    ASSERT_TRUE(write_field_text(horn, "pitch", "0.5", why)) << why;
    horn.play();
    EXPECT_EQ(frames_until_silent(horn), 128);

    horn.set_pitch(1);
    horn.play();
    w.frames(16, kStep);
    // A paused source doesn't count as playing but keeps its place: after 100 frames the time is
    // still 0.25 s, and unpausing leaves 48 frames to go.
    horn.pause();
    w.frames(100, kStep);
    EXPECT_FALSE(horn.is_playing());
    EXPECT_FLOAT_EQ(horn.time(), 0.25f);
    horn.unpause();
    EXPECT_EQ(frames_until_silent(horn), 48);

    horn.play();
    w.frames(4, kStep);
    ASSERT_TRUE(write_field_text(horn, "clip", "sfx/quarter.wav", why)) << why;
    EXPECT_EQ(frames_until_silent(horn), 16);  // restarted on the new, shorter clip

    // Every later write counts too; writing the clip it plays changes nothing.
    horn.play();
    w.frames(4, kStep);
    ASSERT_TRUE(write_field_text(horn, "clip", "sfx/second.wav", why)) << why;
    w.frames(8, kStep);
    ASSERT_TRUE(write_field_text(horn, "clip", "sfx/second.wav", why)) << why;
    // 64 - 8 = 56: the write of another clip restarted the sound, and the second write of that
    // same clip didn't.
    EXPECT_EQ(frames_until_silent(horn), 56);
}

namespace {

// Sets its source's pitch from a frame's update, as engine sounds do.
class PitchEveryFrame : public Behaviour {
    ENGINE_COMPONENT(PitchEveryFrame)
public:
    AudioSource* source = nullptr;
    float pitch = 1;
    void update() override { source->set_pitch(pitch); }
};
ENGINE_REGISTER(PitchEveryFrame);

}  // namespace

TEST_F(SoundScene, APitchSetDuringAFrameTimesThatFramesSound) {
    AudioSource& horn = source("Horn");
    auto& driver = w.object("Horn").add_component<PitchEveryFrame>();
    driver.source = &horn;
    driver.pitch = 2;
    // One frame beforehand, so that the driver's update is running by the time the horn plays.
    w.frames(1, kStep);  // the driver starts
    horn.play();
    EXPECT_EQ(frames_until_silent(horn), 32);
    driver.pitch = 0.5f;
    horn.play();
    // The source still holds pitch 2 when play() is called, and the driver sets 0.5 during the
    // first frame. Had that frame been timed at the old pitch, it would have used up 2/64 s and
    // the sound would end after 125 frames, not 128.
    EXPECT_EQ(frames_until_silent(horn), 128);
}

TEST_F(SoundScene, DisablingStopsItsVoicesAndEnablingPlaysOnAwake) {
    AudioSource& music = source("Music");
    GameObject& object = w.object("Music");
    object.set_active(false);
    EXPECT_FALSE(music.is_playing());
    EXPECT_EQ(backend().voice_count(), 0u);
    object.set_active(true);
    EXPECT_TRUE(music.is_playing());
    music.set_enabled(false);
    EXPECT_EQ(backend().voice_count(), 0u);
    music.set_enabled(true);
    // Three starts of the music: on loading, on reactivating the object and on enabling the
    // component again.
    EXPECT_EQ(sounds.size(), 3u);

    w->destroy(object);
    // The count is taken after a frame has run, which gives the destroyed object time to take its
    // voice with it.
    w.frames(1, kStep);
    EXPECT_EQ(backend().voice_count(), 0u);

    // A sound asked of an inactive source is refused, once aloud.
    AudioSource& horn = source("Horn");
    w.object("Horn").set_active(false);
    horn.play();
    horn.play_one_shot();
    EXPECT_FALSE(horn.is_playing());
    EXPECT_EQ(std::count_if(w.log().begin(), w.log().end(),
                            [](const std::string& l) { return l.find("AudioSource on 'Horn'") != std::string::npos; }),
              1);
}

TEST_F(SoundScene, TheLastEnabledListenerIsHeardAndNoneMeansSilence) {
    AudioSystem& audio = w->system<AudioSystem>();
    auto& camera = *w.object("Camera").get_component<AudioListener>();
    auto& player = w->create_object("Player").add_component<AudioListener>();
    // The player's listener was enabled after the camera's and so takes over. Disabling it hands
    // the role back to the camera.
    EXPECT_EQ(audio.listener(), &player);
    player.set_enabled(false);
    EXPECT_EQ(audio.listener(), &camera);
    // The system names its listener without waiting, but a frame is run before asking the backend.
    w.frames(1, kStep);
    EXPECT_TRUE(backend().listener_enabled());
    camera.set_enabled(false);
    w.frames(1, kStep);
    EXPECT_EQ(audio.listener(), nullptr);
    EXPECT_FALSE(backend().listener_enabled());
}

TEST_F(SoundScene, MissingClipWarnsOnceNamingTheSourceAndPlaysSilence) {
    AudioSource& horn = source("Horn");
    horn.set_clip("sfx/none.wav");
    horn.play();
    horn.play();
    // A missing clip doesn't make play() fail: the source reports itself as playing, just without
    // sound.
    EXPECT_TRUE(horn.is_playing());
    std::vector<std::string> warnings;
    for (const std::string& l : w.log())
        if (l.find("none.wav") != std::string::npos) warnings.push_back(l);
    // Two play() calls, one warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("AudioSource on 'Horn'"), std::string::npos) << warnings[0];
}

TEST_F(SoundScene, SteadyFramesAllocateNothing) {
    AudioSource& horn = source("Horn");
    // A spatial voice depends on the object's position, so moving the horn in each counted frame
    // puts that path under the count as well.
    horn.set_spatial(true);
    horn.set_loop(true);
    horn.play();
    // This one-shot lasts 16 frames, so it ends within the 60 counted ones, and the end of a voice
    // must not allocate either.
    horn.play_one_shot("sfx/quarter.wav");
    w.frames(2, kStep);
    testing_support::start_counting_allocations();
    for (int i = 0; i < 60; ++i) {
        w.object("Horn").transform().translate({0, 0, 0.1f});  // the voice follows
        w.frames(1, kStep);
    }
    EXPECT_EQ(testing_support::stop_counting_allocations(), 0);
}
