// Writes the art and sounds the game draws by code to files, for an install:
//   snowplow-assets OUT   ->  OUT/sounds/<clip>-<version>.wav
//                             OUT/icons/<N>x<N>/apps/<game icon>.png
// An installed game reads the sounds from there instead of making them again.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/art/app_icon.h"
#include "tools/sound/synth.h"
#include "tools/sound/wav.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: snowplow-assets OUT_DIR\n");
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out / "sounds", ec);
    int failures = 0;
    for (const std::string& name : sound::clip_names()) {
        const std::optional<sound::SoundClip> clip = sound::generate_clip(name);
        const fs::path file = out / "sounds" / (name + "-" + std::to_string(sound::kSynthVersion) + ".wav");
        std::string why;
        if (!clip || !sound::write_wav(*clip, file.string(), &why)) {
            std::fprintf(stderr, "snowplow-assets: %s: %s\n", file.c_str(), why.c_str());
            ++failures;
        }
    }
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string px = std::to_string(size);
        const fs::path dir = out / "icons" / (px + "x" + px) / "apps";
        fs::create_directories(dir, ec);
        for (const char* game : {"snowplow", "farmtransport"}) {
            std::string why;
            if (!art::app_icon(game, size)->write_png((dir / (std::string(game) + ".png")).string(), why)) {
                std::fprintf(stderr, "snowplow-assets: %s\n", why.c_str());
                ++failures;
            }
        }
    }
    return failures == 0 ? 0 : 1;
}
