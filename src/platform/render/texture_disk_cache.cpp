/*
 * Keeps each generated picture in a binary file and hands it back only when the header matches and
 * the pixels are complete. get() tries read() first; if that gives nothing it runs the maker and
 * lets write() replace the file. The key comes from the build id in the running program's own ELF
 * notes, so another build's files are rejected. read() and write() must agree on the order: magic,
 * format, key length, key, width and height, then RGBA bytes. Disk trouble never loses a picture,
 * since the made one is returned whether or not it could be written.
 */
#include "platform/render/texture_disk_cache.h"

#include <link.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/core/data_folders.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace engine {

namespace {

constexpr char kMagic[4] = {'S', 'P', 'T', 'X'};
constexpr uint32_t kFormat = 1;          // bumped when the file layout changes
constexpr int kLargestSide = 4096;       // pixels: anything bigger in a file is damage, not a picture
constexpr uint32_t kLongestKey = 256;    // bytes

// unique_ptr doesn't call its deleter on null, so a failed fopen needs no special case.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool read_exact(std::FILE* f, void* out, size_t bytes) { return std::fread(out, 1, bytes, f) == bytes; }
bool write_all(std::FILE* f, const void* data, size_t bytes) { return std::fwrite(data, 1, bytes, f) == bytes; }

// The GNU build id of the main program as hex, "" when it was linked without one.
std::string build_id() {
    std::string id;
    // The callback is a plain C function pointer and can't capture, so the string travels through
    // the void pointer. A nonzero return ends the walk.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            auto& text = *static_cast<std::string*>(out);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                // Program headers hold addresses relative to the load base, which is nonzero for a
                // position-independent executable.
                const auto* at = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
                const uint8_t* end = at + ph.p_memsz;
                while (at + sizeof(ElfW(Nhdr)) <= end) {
                    const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
                    const uint8_t* name = at + sizeof(ElfW(Nhdr));
                    // Name and descriptor are each padded to four bytes: a length of 4 stays 4,
                    // and 5 becomes 8.
                    const uint8_t* desc = name + ((note->n_namesz + 3) & ~3u);
                    // Note types are numbered per owner, so the type alone isn't enough. The name
                    // length of 4 counts the terminating zero of "GNU".
                    if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0 &&
                        desc + note->n_descsz <= end) {
                        static const char hex[] = "0123456789abcdef";
                        for (uint32_t b = 0; b < note->n_descsz; ++b) {
                            text += hex[desc[b] >> 4];
                            text += hex[desc[b] & 15];
                        }
                        return 1;
                    }
                    at = desc + ((note->n_descsz + 3) & ~3u);
                }
            }
            return 1;  // the first object is the main program: stop there
        },
        &id);
    return id;
}

bool plain_file_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-' || c == '@';
}

}  // namespace

TextureDiskCache::TextureDiskCache(std::filesystem::path folder, std::string key)
    : folder_(std::move(folder)), key_(std::move(key)) {
    // An empty key makes enabled() false, so a key over the limit turns the cache off instead of
    // being cut short.
    if (key_.size() > kLongestKey) key_.clear();
}

TextureDiskCache TextureDiskCache::for_this_build() {
    const std::filesystem::path cache = DataFolders::from_environment().cache();
    // With no cache folder the result is a disabled cache; a program without a build id ends up
    // the same way through its empty key.
    if (cache.empty()) return {};
    return TextureDiskCache(cache / "textures", build_id());
}

std::filesystem::path TextureDiskCache::file_for(std::string_view name) const {
    std::string file;
    for (char c : name) {
        if (plain_file_char(c)) {
            file += c;
            continue;
        }
        char escaped[4];
        // The cast keeps bytes above 127 from being sign-extended into more than two digits. A
        // slash becomes %2F and a space %20, giving "GamePlay%2Flife%20box.tex"; a percent sign is
        // itself escaped, so it can't imitate another name's escape.
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
        file += escaped;
    }
    // A leading dot would hide the file; "." and ".." are not names at all.
    if (file.empty() || file[0] == '.') file.insert(0, "%");
    return folder_ / (file + ".tex");
}

std::optional<art::Image> TextureDiskCache::get(std::string_view name,
                                                const std::function<std::optional<art::Image>()>& make) const {
    if (!enabled()) return make();
    const std::filesystem::path file = file_for(name);
    if (std::optional<art::Image> kept = read(file)) return kept;
    std::optional<art::Image> made = make();
    // Empty pictures are returned but not kept, as read() refuses sides of zero.
    if (made && !made->empty()) write(file, *made);
    return made;
}

std::optional<art::Image> TextureDiskCache::read(const std::filesystem::path& file) const {
    const File f(std::fopen(file.c_str(), "rb"));
    if (!f) return std::nullopt;
    char magic[4];
    uint32_t format = 0, key_size = 0;
    // The stored key length must equal ours before it sizes a string, so a damaged length can't
    // cause a huge allocation.
    if (!read_exact(f.get(), magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 ||
        !read_exact(f.get(), &format, sizeof format) || format != kFormat ||
        !read_exact(f.get(), &key_size, sizeof key_size) || key_size != key_.size())
        return std::nullopt;
    std::string key(key_size, '\0');
    if (!read_exact(f.get(), key.data(), key_size) || key != key_) return std::nullopt;
    int32_t size[2] = {0, 0};
    // Checked before the pixel buffer is sized, which limits it to 4096 * 4096 * 4 bytes, or 64
    // MiB.
    if (!read_exact(f.get(), size, sizeof size) || size[0] <= 0 || size[1] <= 0 || size[0] > kLargestSide ||
        size[1] > kLargestSide)
        return std::nullopt;
    art::Image image;
    image.width = size[0];
    image.height = size[1];
    image.rgba.resize(static_cast<size_t>(size[0]) * size[1] * 4);
    // Whole pixels and nothing after them: a short or overlong file was cut or written over.
    if (!read_exact(f.get(), image.rgba.data(), image.rgba.size()) || std::fgetc(f.get()) != EOF) return std::nullopt;
    return image;
}

void TextureDiskCache::write(const std::filesystem::path& file, const art::Image& image) const {
    // The header promises width * height * 4 bytes, and read() would reject a file that breaks
    // that promise.
    if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) return;
    std::error_code ec;
    if (!create_private_folders(folder_, ec)) {
        Log::debug("texture cache: cannot make " + folder_.string() + ": " + ec.message());
        return;
    }
    // Written aside and renamed into place, so a game starting meanwhile reads
    // the old file or the new one, never half of one.
    std::filesystem::path aside = file;
    // The process id keeps two running games from writing the same partial file. Staying in the
    // same folder keeps the rename on one file system.
    aside += ".part" + std::to_string(getpid());
    bool ok = false;
    // The handle lives only inside this block, so the file is closed before it is renamed.
    if (File f{std::fopen(aside.c_str(), "wb")}) {
        const auto key_size = static_cast<uint32_t>(key_.size());
        const int32_t size[2] = {image.width, image.height};
        ok = write_all(f.get(), kMagic, sizeof kMagic) && write_all(f.get(), &kFormat, sizeof kFormat) &&
             write_all(f.get(), &key_size, sizeof key_size) && write_all(f.get(), key_.data(), key_.size()) &&
             write_all(f.get(), size, sizeof size) && write_all(f.get(), image.rgba.data(), image.rgba.size());
        // Small writes can sit in the stdio buffer, so a full disk may show up only at the flush.
        ok = std::fflush(f.get()) == 0 && ok;
    }
    if (ok) std::filesystem::rename(aside, file, ec);
    // After a failed write or rename the partial file is removed; the result of that removal is
    // ignored.
    if (!ok || ec) {
        Log::debug("texture cache: cannot write " + file.string());
        std::filesystem::remove(aside, ec);
    }
}

}  // namespace engine
