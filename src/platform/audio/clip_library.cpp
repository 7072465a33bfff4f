#include "platform/audio/clip_library.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "tools/sound/wav.h"

namespace engine {
namespace {

constexpr int kStandInRate = 44100;           // Hz
constexpr double kStandInSeconds = 0.1;       // long enough for any backend to accept

bool is_wav_path(std::string_view name) {
    constexpr std::string_view ext = ".wav";
    // A bare ".wav" has no file name and does not count as a path.
    if (name.size() <= ext.size()) return false;
    // Only the name's characters are lowered, as ext is already lower case: "Horn.WAV" matches.
    // The cast matters because tolower is undefined for negative char values.
    return std::equal(ext.begin(), ext.end(), name.end() - static_cast<std::ptrdiff_t>(ext.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

SoundClip silent_stand_in(const std::string& name) {
    SoundClip clip;
    clip.name = name;
    clip.sample_rate = kStandInRate;
    // 44100 Hz for 0.1 s gives 4410 zero samples.
    clip.samples.assign(static_cast<size_t>(kStandInRate * kStandInSeconds), 0);
    return clip;
}

}  // namespace

ClipLibrary::ClipLibrary(std::string sound_folder) : folder_(std::move(sound_folder)) {}

std::optional<SoundClip> ClipLibrary::load(const std::string& name, std::string& problem) const {
    if (!is_wav_path(name)) {
        // Timing-only applies to generated names alone; .wav files are read in full either way.
        std::optional<SoundClip> clip = timing_only_ ? sound::timing_clip(name) : generated(name);
        if (!clip) problem = "no such generated clip, and not a .wav file";
        return clip;
    }
    std::filesystem::path path(name);
    if (path.is_relative() && !folder_.empty()) path = std::filesystem::path(folder_) / path;
    std::optional<SoundClip> clip = sound::read_wav(path.string(), &problem);
    if (clip) clip->name = name;  // the name it was asked by, so handles match across loads
    return clip;
}

std::optional<SoundClip> ClipLibrary::generated(const std::string& name) const {
    // The file name carries the synthesiser's version, so a changed sound is made anew.
    const std::string file_name = name + "-" + std::to_string(sound::kSynthVersion) + ".wav";
    // A shipped file that is missing or unreadable is no error: the search goes on to the disk
    // cache and then to synthesis.
    if (!shipped_.empty()) {
        if (std::optional<SoundClip> shipped = sound::read_wav((std::filesystem::path(shipped_) / file_name).string())) {
            shipped->name = name;
            return shipped;
        }
    }
    if (disk_cache_.empty()) return sound::generate_clip(name);
    const std::filesystem::path file = std::filesystem::path(disk_cache_) / file_name;
    if (std::optional<SoundClip> cached = sound::read_wav(file.string())) {
        // Restores the plain name, since the file name also carries the version and backends match
        // clips by name.
        cached->name = name;
        return cached;
    }
    std::optional<SoundClip> clip = sound::generate_clip(name);
    if (clip) {
        std::error_code ec;
        // The error code is not checked: if the folder is missing, the write below fails, is
        // logged at debug level, and the clip in memory is still returned.
        create_private_folders(disk_cache_, ec);
        std::string why;
        if (!sound::write_wav(*clip, file.string(), &why)) Log::debug("sound cache: " + why);
    }
    return clip;
}

const SoundClip& ClipLibrary::get(std::string_view name, std::string_view user) {
    const std::string key(name);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::string problem;
    std::optional<SoundClip> clip = load(key, problem);
    if (!clip) {
        // insert reports true only for a new name, so when several users ask for the same missing
        // clip, just the first is named.
        if (warned_.insert(key).second) {
            const std::string by = user.empty() ? std::string() : " (" + std::string(user) + ")";
            Log::warning("sound '" + key + "'" + by + ": " + problem + "; playing silence");
        }
        stand_ins_.insert(key);
        clip = silent_stand_in(key);
    }
    return cache_.emplace(key, std::move(*clip)).first->second;
}

bool ClipLibrary::is_stand_in(std::string_view name) const { return stand_ins_.contains(std::string(name)); }

void ClipLibrary::clear() {
    cache_.clear();
    stand_ins_.clear();
}

}  // namespace engine
