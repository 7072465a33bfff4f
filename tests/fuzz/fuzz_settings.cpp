// Any bytes as the settings file (up to the run script's -max_len, enough for
// a value nested 100,000 levels deep): opening never fails hard, nothing
// deeper than the limit is written back, and whatever was kept survives a
// save and a second open unchanged.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace fs = std::filesystem;

namespace {

// A folder of this process's own, removed at exit.
struct Scratch {
    fs::path folder = fs::temp_directory_path() / ("snowplow-fuzz-settings-" + std::to_string(::getpid()));
    Scratch() {
        engine::Log::set_echo(false);
        fs::create_directories(folder);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// How deeply the brackets of a JSON text nest, strings aside.
int nesting(const std::string& text) {
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

const fs::path& scratch_folder() {
    static const Scratch scratch;
    return scratch.folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path folder = scratch_folder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove(entry.path(), ec);
    const fs::path file = folder / "settings.json";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    engine::Settings first;
    first.open(file);
    if (nesting(first.to_text()) > engine::kMaxSettingsDepth) std::abort();
    first.set_int("fuzz.touched", 1);
    if (!first.save()) return 0;  // refused (kept the unreadable file): nothing to compare
    engine::Settings second;
    const engine::Settings::OpenReport report = second.open(file);
    if (report.recovered || !report.message.empty()) std::abort();  // its own output must read back clean
    if (second.get_int("fuzz.touched") != 1) std::abort();
    if (second.to_text() != first.to_text()) std::abort();
    return 0;
}
