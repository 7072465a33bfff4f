/*
 * Checks the WAV reader and writer against byte vectors built in memory and one temporary file.
 * header() writes the RIFF start and the fmt chunk, append_chunk() adds further chunks behind it,
 * and the result goes to decode_wav(). The tests pin down sample conversion, the skipping of other
 * chunks, cut-off data and the exact error texts, so rewording a message in the decoder means
 * changing it here too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/sound/wav.h"

using namespace sound;

namespace {

// Builds the first 36 bytes of a file: 12 for RIFF/WAVE and 24 for the fmt chunk, numbers low byte
// first. The RIFF size stays 0, so the decoding tests pass only while the decoder does not depend
// on that field.
std::vector<uint8_t> header(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> b;
    auto u16 = [&](uint16_t v) { b.push_back(v & 0xff); b.push_back(v >> 8); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff); };
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i])); };
    tag("RIFF"); u32(0); tag("WAVE");
    tag("fmt "); u32(16); u16(format); u16(channels); u32(rate);
    u32(rate * channels * bits / 8); u16(static_cast<uint16_t>(channels * bits / 8)); u16(bits);
    return b;
}

// The size field holds the body without its padding; `b` must already end on a chunk boundary.
void append_chunk(std::vector<uint8_t>& b, const char* tag, const std::vector<uint8_t>& body) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
    const uint32_t n = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i) b.push_back((n >> (8 * i)) & 0xff);
    b.insert(b.end(), body.begin(), body.end());
    // RIFF chunks start at even offsets: a body of three bytes gets size 3 and one zero after it.
    if (n & 1) b.push_back(0);
}

}  // namespace

TEST(Wav, RoundTripsThroughAFile) {
    SoundClip clip;
    clip.sample_rate = 22050;
    clip.samples = {0, 1, -1, 32767, -32768, 1234, -4321};
    const std::string path = (std::filesystem::temp_directory_path() / "h3_wav_round_trip.wav").string();
    std::string error;
    ASSERT_TRUE(write_wav(clip, path, &error)) << error;
    std::optional<SoundClip> back = read_wav(path, &error);
    // Removed before the assertion, since a failed ASSERT_TRUE returns at once and would leave the
    // file behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(back.has_value()) << error;
    EXPECT_EQ(back->name, "h3_wav_round_trip");
    EXPECT_EQ(back->sample_rate, 22050);
    EXPECT_EQ(back->samples, clip.samples);
}

TEST(Wav, ReadsStereoAnd8BitAndSkipsUnknownChunks) {
    std::vector<uint8_t> stereo = header(1, 2, 44100, 16);
    append_chunk(stereo, "LIST", {'a', 'b', 'c'});  // odd size: padded
    append_chunk(stereo, "data", {0x10, 0x00, 0x30, 0x00, 0xff, 0xff, 0xfd, 0xff});  // (16,48) (-1,-3)
    std::optional<SoundClip> s = decode_wav(stereo);
    ASSERT_TRUE(s.has_value());
    // Stereo becomes mono by averaging each frame: (16 + 48) / 2 = 32 and (-1 - 3) / 2 = -2.
    EXPECT_EQ(s->samples, (std::vector<int16_t>{32, -2}));

    std::vector<uint8_t> bytes8 = header(1, 1, 8000, 8);
    append_chunk(bytes8, "data", {128, 255, 0});
    std::optional<SoundClip> e = decode_wav(bytes8);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->sample_rate, 8000);
    // 8-bit samples are unsigned around 128: (255 - 128) * 256 = 32512 and (0 - 128) * 256 =
    // -32768.
    EXPECT_EQ(e->samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
}

TEST(Wav, TruncatedDataKeepsTheWholeFrames) {
    std::vector<uint8_t> b = header(1, 1, 44100, 16);
    append_chunk(b, "data", {1, 0, 2, 0, 3, 0});
    // The chunk still claims 6 bytes but 5 remain: two whole 16-bit samples and one odd byte.
    b.resize(b.size() - 1);  // half of the last sample gone
    std::optional<SoundClip> c = decode_wav(b);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->samples, (std::vector<int16_t>{1, 2}));
}

TEST(Wav, BadFilesSayWhatIsWrong) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> no_data = header(1, 1, 44100, 16);
    std::vector<uint8_t> float_samples = header(3, 1, 44100, 32);
    append_chunk(float_samples, "data", {0, 0, 0, 0});
    std::vector<uint8_t> bits24 = header(1, 1, 44100, 24);
    std::vector<uint8_t> no_channels = header(1, 0, 44100, 16);
    // Written out by hand because header() would put a fmt chunk first.
    std::vector<uint8_t> data_first = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    append_chunk(data_first, "data", {0, 0});
    const Case cases[] = {
        {{}, "not a RIFF/WAVE file"},
        {{'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE file"},
        {no_data, "no data chunk"},
        {float_samples, "not PCM (format tag 3)"},
        {bits24, "unsupported 24-bit samples (8 or 16 only)"},
        {no_channels, "no channels"},
        {data_first, "data chunk before the fmt chunk"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decode_wav(c.bytes, &error).has_value()) << c.message;
        EXPECT_EQ(error, c.message);
    }
}

TEST(Wav, MissingFileNamesThePath) {
    std::string error;
    EXPECT_FALSE(read_wav("/nonexistent/dir/x.wav", &error).has_value());
    EXPECT_EQ(error, "cannot open /nonexistent/dir/x.wav");
}
