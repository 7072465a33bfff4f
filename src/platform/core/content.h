#pragma once
// A game's content folder: content/<game>/build.json (the build order of the
// scenes), scenes/<Name>.json and prefabs/<Name>.json.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/json_doc.h"
#include "platform/core/prefab_build.h"

namespace engine {

class Content {
public:
    // Reads build.json. False with a message naming the file when it cannot,
    // or when a scene name would lead out of scenes/.
    bool open(const std::filesystem::path& game_dir, std::string& error);

    const std::string& game() const { return game_; }
    const std::filesystem::path& dir() const { return dir_; }
    const std::vector<std::string>& build_scenes() const { return build_; }
    int build_index(std::string_view scene) const;  // -1 when not in the build
    // Each empty for a name that bad_resource_name refuses.
    std::filesystem::path scene_path(std::string_view scene) const;
    std::filesystem::path prefab_path(std::string_view prefab) const;
    // Another file of the game's folder, by its name there ("anim/Far.json").
    std::filesystem::path file_path(std::string_view name) const;

    // Why a scene, prefab or file name cannot be used, or empty when it can:
    // names stay inside their folder ("Cars/ATV" is fine; "../scenes/MainMenu",
    // "/etc/passwd" and "a\\b" are not).
    static std::string bad_resource_name(std::string_view name);

    // A parsed document, cached; null with the error filled when unreadable
    // (missing, a folder, not JSON: the error names the file).
    const JsonValue* document(const std::filesystem::path& file, std::string& error);
    // A prefab's parsed document and its file's name, by the prefab's name;
    // both kept as long as the content, so a scene placing one prefab a
    // thousand times builds its path once. Null document: error filled.
    struct PrefabDocument {
        const JsonValue* doc = nullptr;
        const std::string* file = nullptr;
    };
    PrefabDocument prefab_document(std::string_view prefab, std::string& error);
    // A prefab's built form by the prefab's name, made by its first copy and
    // kept as long as the content; found without allocating. `tried` says
    // whether a first copy was made (a null form: it could not be kept).
    const PrefabBuild* prefab_build(std::string_view prefab, bool& tried) const;
    void keep_prefab_build(std::string_view prefab, std::unique_ptr<PrefabBuild> build);

private:
    std::string game_;
    std::filesystem::path dir_;
    std::vector<std::string> build_;
    std::map<std::filesystem::path, std::unique_ptr<JsonValue>> cache_;
    struct PrefabFile {
        const JsonValue* doc;
        std::string file;
    };
    std::map<std::string, PrefabFile, std::less<>> prefabs_;  // only those read and parsed
    std::map<std::string, std::unique_ptr<PrefabBuild>, std::less<>> builds_;  // null: cannot be kept
};

// Past this a content or settings file is refused whole, unread: the largest
// shipped scene is 0.25 MB, and a larger file is a mistake or an attack.
constexpr size_t kMaxFileBytes = size_t{64} << 20;  // bytes (64 MB)

// Reads a whole regular file of at most kMaxFileBytes. False when it cannot,
// with `why` (when given) saying so as a clause after the file's name ("is a
// FIFO, not a regular file") and errno set: EISDIR for a folder, EINVAL for
// any other file that is not regular (FIFOs, devices, sockets: never opened
// for long, so an endless device or a FIFO without a writer cannot hold the
// game), EFBIG past the cap, or the failing call's own errno.
bool read_text_file(const std::filesystem::path& file, std::string& out, std::string* why = nullptr);

// The content root: $SNOWPLOW_CONTENT, else the installed content found from
// the executable's folder (<prefix>/share/snowplow/content beside
// <prefix>/bin, or the layout the build was configured with), else for a
// program of a build folder the content its snowplow-content.txt names. An
// installed program never reads the source tree.
std::filesystem::path default_content_root();

// <prefix>/<datadir>/snowplow when the running executable is an installed one
// (<prefix>/<bindir>/snowplow with its content installed); empty otherwise.
std::filesystem::path installed_share_dir();

}  // namespace engine
