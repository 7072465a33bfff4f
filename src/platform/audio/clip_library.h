#pragma once
// Finds sound clips by the name scene data gives them: one of the game's
// generated clips ("horn") or a .wav file path. Each is made or read once.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "tools/sound/synth.h"

namespace engine {

using sound::SoundClip;

class ClipLibrary {
public:
    // Relative .wav paths are looked up under `sound_folder` ("" = the working directory).
    explicit ClipLibrary(std::string sound_folder = {});

    // Never fails: a clip that cannot be found or read is replaced by a short
    // silence, with one warning naming it (and `user`, who asked, when given).
    // The reference stays valid until clear().
    const SoundClip& get(std::string_view name, std::string_view user = {});
    // True when get(name) gave the silent stand-in.
    bool is_stand_in(std::string_view name) const;
    // Generated clips come as timing-only clips (their length, no samples):
    // what a silent run needs, without the cost of making the sound.
    void set_timing_only(bool on) { timing_only_ = on; }
    // Generated clips are kept as .wav files in this folder once made, so later
    // runs read them instead of synthesising again ("" keeps nothing on disk).
    void set_disk_cache(std::string folder) { disk_cache_ = std::move(folder); }
    // Read-only folder of clips written at install time, tried before the cache.
    void set_shipped_folder(std::string folder) { shipped_ = std::move(folder); }
    // Forgets cached clips so files are read again (warnings are not repeated).
    void clear();

private:
    std::optional<SoundClip> load(const std::string& name, std::string& problem) const;
    std::optional<SoundClip> generated(const std::string& name) const;

    std::string folder_;
    bool timing_only_ = false;
    std::string disk_cache_;
    std::string shipped_;
    std::unordered_map<std::string, SoundClip> cache_;  // node-based, so references stay put
    std::unordered_set<std::string> stand_ins_;
    std::unordered_set<std::string> warned_;
};

}  // namespace engine
