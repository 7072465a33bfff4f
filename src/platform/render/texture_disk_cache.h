#pragma once
// Generated pictures kept on disk between runs, so a window's first frame
// reads the textures its scene shows instead of drawing them again (the
// noise surfaces take tens of milliseconds each). One file per picture name;
// each file carries the key of the build that made it, and a file of another
// build, or one that does not read back whole, is made again and replaced.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "tools/art/image.h"

namespace engine {

class TextureDiskCache {
public:
    // Keeps nothing: every picture is made.
    TextureDiskCache() = default;
    // Pictures under `folder` (made when first written), valid for `key`; an
    // empty folder or key keeps nothing.
    TextureDiskCache(std::filesystem::path folder, std::string key);

    // $XDG_CACHE_HOME/snowplow/textures (or ~/.cache/...), keyed by this
    // executable's build id, so a rebuilt art generator is never shown stale.
    static TextureDiskCache for_this_build();

    bool enabled() const { return !folder_.empty() && !key_.empty(); }
    // The picture kept for `name`, else what `make` gives (kept for next time).
    std::optional<art::Image> get(std::string_view name, const std::function<std::optional<art::Image>()>& make) const;
    // The file that holds `name`'s picture: the name with anything outside
    // [A-Za-z0-9._@-] spelled as %XX, so "GamePlay/life box" stays one file.
    std::filesystem::path file_for(std::string_view name) const;

private:
    std::optional<art::Image> read(const std::filesystem::path& file) const;
    void write(const std::filesystem::path& file, const art::Image& image) const;

    std::filesystem::path folder_;
    std::string key_;
};

}  // namespace engine
