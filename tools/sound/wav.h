#pragma once
// RIFF/WAVE files for sound clips: written as mono PCM16, read from 8- or
// 16-bit PCM with any channel count (mixed down to mono).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/sound/synth.h"

namespace sound {

std::vector<uint8_t> encode_wav(const SoundClip& clip);
// On failure returns nullopt and, if `error` is given, says what is wrong.
// The clip's name is left empty for the caller to fill.
std::optional<SoundClip> decode_wav(std::span<const uint8_t> bytes, std::string* error = nullptr);

bool write_wav(const SoundClip& clip, const std::string& path, std::string* error = nullptr);
// The clip is named after the file, without folder or extension.
std::optional<SoundClip> read_wav(const std::string& path, std::string* error = nullptr);

}  // namespace sound
