#include "platform/core/content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// Why a file of this mode is not read, or null for a regular file.
const char* not_regular(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode)) return "is a character device, not a regular file";
    if (S_ISBLK(mode)) return "is a block device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

bool refuse(std::string* why, int err, std::string text) {
    if (why) *why = std::move(text);
    errno = err;
    return false;
}

bool refuse_mode(std::string* why, mode_t mode) {
    return refuse(why, S_ISDIR(mode) ? EISDIR : EINVAL, not_regular(mode));
}

bool refuse_errno(std::string* why, const char* what) {
    const int err = errno;
    return refuse(why, err, std::string(what) + ": " + std::error_code(err, std::generic_category()).message());
}

std::string megabytes(uint64_t bytes) { return std::to_string((bytes + (uint64_t{1} << 20) - 1) >> 20) + " MB"; }

}  // namespace

bool read_text_file(const std::filesystem::path& file, std::string& out, std::string* why) {
    // Looked at before it is opened: opening a FIFO waits for a writer, and a
    // device may never end.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return refuse_errno(why, "cannot be opened");
    if (not_regular(st.st_mode)) return refuse_mode(why, st.st_mode);
    // Without blocking and looked at again, should it have been swapped for a FIFO since.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return refuse_errno(why, "cannot be opened");
    auto close_and = [fd](bool result) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return result;
    };
    if (::fstat(fd, &st) != 0) return close_and(refuse_errno(why, "cannot be read"));
    if (not_regular(st.st_mode)) return close_and(refuse_mode(why, st.st_mode));
    const uint64_t stated = st.st_size > 0 ? static_cast<uint64_t>(st.st_size) : 0;
    if (stated > kMaxFileBytes)
        return close_and(refuse(why, EFBIG, "is " + megabytes(stated) + ", over the " + megabytes(kMaxFileBytes) +
                                                " limit of one file"));
    // Straight into the string, sized from the file: a scene load reads a
    // dozen files, and a stream and a string stream each would copy them again.
    std::string text(static_cast<size_t>(stated) + 1, '\0');  // one byte more, to see the end in the same read
    size_t size = 0;
    while (true) {
        if (size == text.size()) {
            // A file that grows as it is read (or says it is empty) still stops one byte past the cap.
            if (size > kMaxFileBytes)
                return close_and(refuse(why, EFBIG, "holds more than " + megabytes(kMaxFileBytes) + ", the limit of one file"));
            text.resize(std::min(text.size() * 2 + 4096, kMaxFileBytes + 1));
        }
        const ssize_t n = ::read(fd, text.data() + size, text.size() - size);
        if (n < 0 && errno == EINTR) continue;
        // A failing disk: half a file is no file, and the caller says why.
        if (n < 0) return close_and(refuse_errno(why, "cannot be read"));
        if (n == 0) break;
        size += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(size);
    out = std::move(text);
    return true;
}

namespace {
std::filesystem::path running_program_folder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

// Where the install puts the data for a binary in `bin_folder`, found or not.
std::filesystem::path install_share_for(const std::filesystem::path& bin_folder) {
    return (bin_folder / SNOWPLOW_DATA_FROM_BIN).lexically_normal();
}

// A program of a build folder: the content root its build names beside it.
std::filesystem::path build_folder_content(const std::filesystem::path& bin_folder) {
    std::string text;
    if (!read_text_file(bin_folder / "snowplow-content.txt", text)) return {};
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}
}  // namespace

std::filesystem::path installed_share_dir() {
    const std::filesystem::path bin = running_program_folder();
    if (bin.empty()) return {};
    const std::filesystem::path share = install_share_for(bin);
    std::error_code ec;
    return std::filesystem::is_directory(share / "content", ec) ? share : std::filesystem::path();
}

std::filesystem::path default_content_root() {
    if (const char* env = std::getenv("SNOWPLOW_CONTENT"); env && *env) return env;
    if (std::filesystem::path share = installed_share_dir(); !share.empty()) return share / "content";
    const std::filesystem::path bin = running_program_folder();
    if (std::filesystem::path built = build_folder_content(bin); !built.empty()) return built;
    // An install that lost its data: the error names where the content belongs.
    return install_share_for(bin) / "content";
}

const PrefabBuild* Content::prefab_build(std::string_view prefab, bool& tried) const {
    const auto it = builds_.find(prefab);
    tried = it != builds_.end();
    return tried ? it->second.get() : nullptr;
}

void Content::keep_prefab_build(std::string_view prefab, std::unique_ptr<PrefabBuild> build) {
    builds_[std::string(prefab)] = std::move(build);
}

const JsonValue* Content::document(const std::filesystem::path& file, std::string& error) {
    auto it = cache_.find(file);
    if (it != cache_.end()) return it->second.get();
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (file.empty() || status.type() == std::filesystem::file_type::not_found) {
        error = (file.empty() ? std::string("(no file)") : file.string()) + ": no such file";
        return nullptr;
    }
    std::string text, why;
    if (!read_text_file(file, text, &why)) {
        error = file.string() + ": " + why;
        return nullptr;
    }
    auto doc = std::make_unique<JsonValue>();
    JsonError err;
    if (!parse_json(text, *doc, err)) {
        error = file.string() + ":" + std::to_string(err.line) + ":" + std::to_string(err.column) +
                ": " + err.message;
        return nullptr;
    }
    const JsonValue* p = doc.get();
    cache_[file] = std::move(doc);
    return p;
}

Content::PrefabDocument Content::prefab_document(std::string_view prefab, std::string& error) {
    if (const auto it = prefabs_.find(prefab); it != prefabs_.end()) return {it->second.doc, &it->second.file};
    const std::filesystem::path file = prefab_path(prefab);
    const JsonValue* doc = document(file, error);
    if (!doc) return {};  // not kept: the next try reads again and says why again
    const auto& kept = prefabs_.emplace(std::string(prefab), PrefabFile{doc, file.string()}).first->second;
    return {kept.doc, &kept.file};
}

bool Content::open(const std::filesystem::path& game_dir, std::string& error) {
    dir_ = game_dir;
    game_ = game_dir.filename().string();
    build_.clear();
    prefabs_.clear();
    cache_.clear();
    const std::filesystem::path file = game_dir / "build.json";
    const JsonValue* doc = document(file, error);
    if (!doc) return false;
    const JsonValue* scenes = doc->find("scenes");
    if (!scenes || !scenes->is_array()) {
        error = file.string() + ":" + std::to_string(doc->line) + ": expected \"scenes\": [names]";
        return false;
    }
    for (const JsonValue& s : scenes->items) {
        if (!s.is_string()) {
            error = file.string() + ":" + std::to_string(s.line) + ": a scene name must be a string";
            return false;
        }
        // Scene names are file names under scenes/: one that leads elsewhere stops the game before it reads anything.
        if (const std::string bad = bad_resource_name(s.string); !bad.empty()) {
            error = file.string() + ":" + std::to_string(s.line) + ": scene '" + s.string + "': " + bad +
                    "; the game does not start";
            build_.clear();
            return false;
        }
        build_.push_back(s.string);
    }
    if (build_.empty()) {
        error = file.string() + ": the build lists no scene";
        return false;
    }
    return true;
}

int Content::build_index(std::string_view scene) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == scene) return static_cast<int>(i);
    return -1;
}

std::filesystem::path Content::scene_path(std::string_view scene) const {
    if (!bad_resource_name(scene).empty()) return {};
    return dir_ / "scenes" / (std::string(scene) + ".json");
}

std::filesystem::path Content::prefab_path(std::string_view prefab) const {
    if (!bad_resource_name(prefab).empty()) return {};
    return dir_ / "prefabs" / (std::string(prefab) + ".json");
}

std::filesystem::path Content::file_path(std::string_view name) const {
    if (!bad_resource_name(name).empty()) return {};
    return dir_ / std::string(name);
}

std::string Content::bad_resource_name(std::string_view name) {
    if (name.empty()) return "the name is empty";
    if (name.front() == '/') return "the name must not start with '/' (names are inside their folder)";
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos)
        return "the name must not hold '\\' or a NUL byte";
    size_t start = 0;
    while (start <= name.size()) {
        // "Cars/ATV" gives the parts 0 to 4 and 5 to 8. The loop also runs with start equal to the
        // size, so "Cars/" yields an empty last part and is refused.
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part == "..") return "the name must not hold '..': it would lead out of its folder";
        if (part.empty() || part == ".") return "the name must not hold an empty or '.' part";
        start = end + 1;
    }
    return {};
}

}  // namespace engine
