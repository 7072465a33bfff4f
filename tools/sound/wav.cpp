/*
 * Converts sound clips to and from WAV bytes, in memory or on disk. Encoding writes one fixed
 * 44-byte header followed by the samples. Decoding walks the chunks in file order, keeps the
 * format from the fmt chunk, and returns at the first data chunk, so the fmt chunk has to come
 * first. File reading and writing are thin layers over the in-memory pair, and problems come back
 * as text through an optional error string.
 */
#include "tools/sound/wav.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sound {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xfffe;
constexpr uint32_t kMaxSampleRate = 384000;  // Hz; anything above is a corrupt header

void put_u16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xff));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((v >> shift) & 0xff));
}

void put_tag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// Reads little-endian whatever the host's byte order. There is no bounds check, so callers must
// make sure at + 1 is inside the span.
uint16_t get_u16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t get_u32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
           (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

bool tag_is(std::span<const uint8_t> b, size_t at, const char* tag) {
    return std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(at));
}

// Lets a decoder report and return in one statement; a null error pointer just drops the message.
std::optional<SoundClip> fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

struct Format {
    uint16_t channels = 0;
    uint32_t sample_rate = 0;
    uint16_t bits = 0;
};

// Empty string when the format is one we can read.
std::string check_format(std::span<const uint8_t> chunk, Format& f) {
    if (chunk.size() < 16) return "fmt chunk too short";
    uint16_t tag = get_u16(chunk, 0);
    f.channels = get_u16(chunk, 2);
    f.sample_rate = get_u32(chunk, 4);
    f.bits = get_u16(chunk, 14);
    // An extensible header keeps the real format tag in the first two bytes of the GUID at offset
    // 24. If the chunk is too short to hold them, the tag stays 0xfffe and is refused by the next
    // test.
    if (tag == kFormatExtensible && chunk.size() >= 26) tag = get_u16(chunk, 24);  // sub-format GUID
    if (tag != kFormatPcm) return "not PCM (format tag " + std::to_string(tag) + ")";
    if (f.bits != 8 && f.bits != 16) return "unsupported " + std::to_string(f.bits) + "-bit samples (8 or 16 only)";
    if (f.channels == 0) return "no channels";
    if (f.sample_rate == 0 || f.sample_rate > kMaxSampleRate) {
        return "bad sample rate " + std::to_string(f.sample_rate);
    }
    return {};
}

float read_sample(std::span<const uint8_t> data, size_t at, uint16_t bits) {
    // Shifts the midpoint to zero and scales to the 16-bit range: 128 gives 0, 0 gives -32768 and
    // 255 gives 32512.
    if (bits == 8) return (static_cast<float>(data[at]) - 128.0f) * 256.0f;  // 8-bit PCM is unsigned
    return static_cast<float>(static_cast<int16_t>(get_u16(data, at)));
}

// Averages the channels of each frame. Needs a format that passed check_format, since zero
// channels or bits would make the frame size 0 and the division below fail. For 16-bit stereo a
// frame is 4 bytes, so 10 bytes give 2 samples.
std::vector<int16_t> mix_to_mono(std::span<const uint8_t> data, const Format& f) {
    const size_t bytes_per_sample = f.bits / 8;
    const size_t frame = bytes_per_sample * f.channels;
    const size_t frames = data.size() / frame;  // a trailing partial frame is dropped
    std::vector<int16_t> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (size_t c = 0; c < f.channels; ++c) sum += read_sample(data, i * frame + c * bytes_per_sample, f.bits);
        // The cast truncates toward zero: channels of 100 and 201 average 150.5 and are stored as
        // 150.
        out[i] = static_cast<int16_t>(std::clamp(sum / f.channels, -32768.0f, 32767.0f));
    }
    return out;
}

}  // namespace

// A clip without samples, such as a timing-only one, becomes a bare header with an empty data
// chunk.
std::vector<uint8_t> encode_wav(const SoundClip& clip) {
    const uint32_t data_bytes = static_cast<uint32_t>(clip.samples.size() * 2);
    // Keeps the rate at 1 or more, because decode_wav rejects a rate of 0.
    const uint32_t rate = static_cast<uint32_t>(std::max(clip.sample_rate, 1));
    std::vector<uint8_t> out;
    out.reserve(44 + data_bytes);
    put_tag(out, "RIFF");
    // The RIFF size leaves out its own first 8 bytes, hence 36 rather than 44. Three samples give
    // 6 data bytes, a RIFF size of 42 and a 50-byte file. The data length is always even, so no
    // padding byte is needed.
    put_u32(out, 36 + data_bytes);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, 16);
    put_u16(out, kFormatPcm);
    put_u16(out, 1);         // mono
    put_u32(out, rate);
    put_u32(out, rate * 2);  // bytes per second
    put_u16(out, 2);         // bytes per frame
    put_u16(out, 16);        // bits per sample
    put_tag(out, "data");
    put_u32(out, data_bytes);
    for (int16_t s : clip.samples) put_u16(out, static_cast<uint16_t>(s));
    return out;
}

std::optional<SoundClip> decode_wav(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() < 12 || !tag_is(bytes, 0, "RIFF") || !tag_is(bytes, 8, "WAVE")) {
        return fail(error, "not a RIFF/WAVE file");
    }
    std::optional<Format> format;
    size_t at = 12;
    // Requires a whole 8-byte chunk header, which also keeps body within the buffer so the
    // subtraction below can't wrap. Chunks with other tags are skipped.
    while (at + 8 <= bytes.size()) {
        const uint32_t declared = get_u32(bytes, at + 4);
        const size_t body = at + 8;
        // Streaming writers leave the size of the last chunk too big; take what is there.
        const size_t size = std::min<size_t>(declared, bytes.size() - body);
        const std::span<const uint8_t> chunk = bytes.subspan(body, size);
        if (tag_is(bytes, at, "fmt ")) {
            Format f;
            if (std::string problem = check_format(chunk, f); !problem.empty()) return fail(error, problem);
            format = f;
        } else if (tag_is(bytes, at, "data")) {
            if (!format) return fail(error, "data chunk before the fmt chunk");
            SoundClip clip;
            clip.sample_rate = static_cast<int>(format->sample_rate);
            clip.samples = mix_to_mono(chunk, *format);
            return clip;
        }
        // A 3-byte chunk at offset 12 has its body at 20, so the next header is at 24.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    return fail(error, format ? "no data chunk" : "no fmt chunk");
}

bool write_wav(const SoundClip& clip, const std::string& path, std::string* error) {
    const std::vector<uint8_t> bytes = encode_wav(clip);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failed open skips the write and leaves the stream in a failed state, so the test below
    // reports it too.
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

std::optional<SoundClip> read_wav(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot open " + path);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Collected locally so the path can be put in front of the decoder's message, even when the
    // caller passed no error string.
    std::string problem;
    std::optional<SoundClip> clip = decode_wav(bytes, &problem);
    if (!clip) return fail(error, path + ": " + problem);
    clip->name = std::filesystem::path(path).stem().string();
    return clip;
}

}  // namespace sound
