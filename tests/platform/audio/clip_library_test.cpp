#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/log_capture.h"
#include "platform/audio/clip_library.h"
#include "tools/sound/wav.h"

using namespace engine;

namespace {

class ClipLibraryFiles : public testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("h3_clips_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "sfx");
        SoundClip c;
        c.sample_rate = 8000;
        c.samples = {1, 2, 3, 4};
        // A fatal failure here makes GoogleTest skip the test body, while TearDown still removes
        // the folder.
        ASSERT_TRUE(sound::write_wav(c, (folder / "sfx" / "beep.wav").string()));
        std::FILE* junk = std::fopen((folder / "junk.wav").string().c_str(), "wb");
        std::fputs("not a wave", junk);
        std::fclose(junk);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

}  // namespace

TEST(ClipLibrary, GeneratedClipsAreMadeOnce) {
    ClipLibrary lib;
    const SoundClip& horn = lib.get("horn");
    EXPECT_EQ(horn.name, "horn");
    EXPECT_FALSE(horn.samples.empty());
    EXPECT_FALSE(lib.is_stand_in("horn"));
    // Comparing addresses shows that the second lookup returns the stored clip, not an equal one
    // made again.
    EXPECT_EQ(&lib.get("horn"), &horn);
}

TEST_F(ClipLibraryFiles, WavPathsAreReadRelativeToTheFolderOrAbsolute) {
    ClipLibrary lib(folder.string());
    const SoundClip& beep = lib.get("sfx/beep.wav");
    EXPECT_EQ(beep.name, "sfx/beep.wav");
    EXPECT_EQ(beep.sample_rate, 8000);
    EXPECT_EQ(beep.samples, (std::vector<int16_t>{1, 2, 3, 4}));

    ClipLibrary anywhere;
    EXPECT_EQ(anywhere.get((folder / "sfx" / "beep.wav").string()).samples.size(), 4u);
}

TEST_F(ClipLibraryFiles, MissingOrBrokenClipsWarnOnceAndStandInSilence) {
    LogCapture log;
    ClipLibrary lib(folder.string());
    for (const char* name : {"trumpet", "sfx/none.wav", "junk.wav"}) {
        const SoundClip& c = lib.get(name);
        EXPECT_TRUE(lib.is_stand_in(name));
        EXPECT_EQ(c.name, name);
        EXPECT_GT(c.length_seconds(), 0);
        for (int16_t s : c.samples) ASSERT_EQ(s, 0);
        // A repeated lookup must add no warning.
        lib.get(name);
    }
    // Emptying the library does not reset what has been warned about: "trumpet" is looked up
    // again, yet the count stays at 3.
    lib.clear();
    lib.get("trumpet");
    ASSERT_EQ(log.warnings.size(), 3u);
    EXPECT_EQ(log.warnings[0], "sound 'trumpet': no such generated clip, and not a .wav file; playing silence");
    EXPECT_EQ(log.warnings[1], "sound 'sfx/none.wav': cannot open " + (folder / "sfx/none.wav").string() +
                                   "; playing silence");
    EXPECT_EQ(log.warnings[2], "sound 'junk.wav': " + (folder / "junk.wav").string() +
                                   ": not a RIFF/WAVE file; playing silence");
}

TEST_F(ClipLibraryFiles, ExtensionIsMatchedWithoutCase) {
    std::filesystem::rename(folder / "sfx" / "beep.wav", folder / "BEEP.WAV");
    ClipLibrary lib(folder.string());
    // Asked before the first get, so the answer cannot depend on the clip having been loaded
    // already.
    EXPECT_FALSE(lib.is_stand_in("BEEP.WAV"));
    EXPECT_EQ(lib.get("BEEP.WAV").samples.size(), 4u);
    EXPECT_FALSE(lib.is_stand_in("BEEP.WAV"));
}

TEST(ClipLibraryDiskCache, GeneratedClipsAreKeptAndReadBack) {
    const auto dir = std::filesystem::temp_directory_path() / ("snowplow-sound-cache-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    engine::ClipLibrary first;
    first.set_disk_cache(dir.string());
    // With an empty umask, the owner-only permissions checked below must come from the library
    // itself. The mask is process-wide, so it is put back right after the lookup.
    const mode_t old_mask = ::umask(0);
    const engine::SoundClip made = first.get("coin");
    ::umask(old_mask);
    const auto file = dir / ("coin-" + std::to_string(sound::kSynthVersion) + ".wav");
    ASSERT_TRUE(std::filesystem::exists(file));
    // The player's alone, whatever the umask.
    EXPECT_EQ(std::filesystem::status(dir).permissions(), std::filesystem::perms::owner_all);
    engine::ClipLibrary second;
    second.set_disk_cache(dir.string());
    const engine::SoundClip& read = second.get("coin");
    EXPECT_EQ(read.name, "coin");
    EXPECT_EQ(read.samples, made.samples);
    std::filesystem::remove_all(dir);
}
