/*
 * Finds or makes a GPU texture for a name, a name at a pixel size, or a picture's address, and
 * returns a reference to the kept one. Plain names go through make(), which tries the generators
 * by way of the disk cache and then an image file. Sized requests put the pixel size into their
 * key and share the map of the plain names. A name that fails is stored as a null entry, so later
 * requests get the magenta texture without repeating the work or the warning. Both maps own their
 * textures through pointers, so a returned reference survives later insertions.
 */
#include "platform/render/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/core/log.h"
#include "tools/art/textures.h"

namespace engine {

namespace {
// Sprites and icons are drawn once across a quad; repeating them would bleed
// the opposite edge into the border under bilinear filtering.
bool is_sprite(std::string_view name) {
    return name.starts_with("icon_") || name.starts_with("siren") || name.starts_with("house_") ||
           name == "life_box" || name == "GamePlay/life box" || name == "particle" || name == "shadow" ||
           name == "rounded";
}

art::Image solid(art::Rgba8 c) { return art::Image(4, 4, c); }
}  // namespace

// `name` only decides the wrapping here. It has to be the plain name and not the sized key,
// because "shadow@64x64" would fail the exact match with "shadow" and be uploaded as repeating.
std::unique_ptr<GpuTexture> TextureCache::upload(const art::Image& image, std::string_view name) const {
    TextureOptions options;
    options.repeat = !is_sprite(name);
    auto tex = std::make_unique<GpuTexture>();
    tex->upload(image, options);
    return tex;
}

std::unique_ptr<GpuTexture> TextureCache::make(std::string_view name) {
    TextureOptions options;
    options.repeat = !is_sprite(name);
    // A generator wins over a file of the same name. Sizes of 0 ask for the picture at its own
    // size, kept on disk under the plain name.
    if (std::optional<art::Image> drawn = generated(name, name, 0, 0)) return upload(*drawn, name);
    std::filesystem::path path{std::string(name)};
    // An absolute path skips the search folder; with no folder set, a relative one is looked up
    // from the working directory.
    if (path.is_relative() && !folder_.empty()) path = std::filesystem::path(folder_) / path;
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) {
        art::Image image;
        std::string error;
        if (art::Image::load(path.string(), image, error)) {
            auto tex = std::make_unique<GpuTexture>();
            tex->upload(image, options);
            return tex;
        }
        Log::warning("texture '" + std::string(name) + "': " + error + "; drawing it magenta");
        // Null is a result too: get() stores it, which is what limits the warning to one per name.
        return nullptr;
    }
    Log::warning("texture '" + std::string(name) + "' is neither generated nor a file (looked for " + path.string() +
                 "); drawing it magenta");
    return nullptr;
}

const GpuTexture& TextureCache::get(std::string_view name) {
    if (name.empty()) return white();
    auto it = by_name_.find(name);
    // The key string is built only on a miss, since the map's transparent comparison lets find()
    // take the view as it is.
    if (it == by_name_.end()) it = by_name_.emplace(std::string(name), make(name)).first;
    return it->second ? *it->second : missing();
}

namespace {
constexpr int kStep = 8, kLargest = 1024;  // pixels: sizes round up to a step, so small changes share a picture
// For example 33 gives ceil(4.125) * 8 = 40, 0 or less gives 8, and 1500 is capped at 1024.
int bucket(float px) { return std::min(static_cast<int>(std::ceil(std::max(px, 1.0f) / kStep)) * kStep, kLargest); }
}  // namespace

const GpuTexture& TextureCache::get(std::string_view name, float width, float height) {
    if (!art::drawn_at_any_size(name)) return get(name);
    const int w = bucket(width), h = bucket(height);
    char buffer[96];  // the key without an allocation, as this runs for every icon every frame
    // With the name cut at 64 bytes the longest key is 64 + 1 + 4 + 1 + 4 = 74 characters, which
    // fits the buffer.
    const int n = std::snprintf(buffer, sizeof buffer, "%.*s@%dx%d", static_cast<int>(std::min<size_t>(name.size(), 64)),
                                name.data(), w, h);
    const std::string_view key(buffer, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)));
    if (const GpuTexture* made = find_sized(key)) return *made;
    return keep_sized(key, name, generated(key, name, w, h));
}

const GpuTexture& TextureCache::rounded(float width, float height, float radius) {
    // Exact pixels: a rounded panel is stretched over its rectangle, so a rounded-up
    // size would bend its corners.
    const int w = std::clamp(static_cast<int>(std::lround(width)), 1, kLargest);
    const int h = std::clamp(static_cast<int>(std::lround(height)), 1, kLargest);
    // Corners can't exceed half the shorter side: 40x20 with a radius of 30 gets 10.
    const int r = std::clamp(static_cast<int>(std::lround(radius)), 0, std::min(w, h) / 2);
    char buffer[48];
    const int n = std::snprintf(buffer, sizeof buffer, "rounded@%dx%d/%d", w, h, r);
    const std::string_view key(buffer, static_cast<size_t>(std::clamp(n, 0, static_cast<int>(sizeof buffer) - 1)));
    if (const GpuTexture* made = find_sized(key)) return *made;
    // Drawn directly, without the disk cache. The name "rounded" counts as a sprite, so the edges
    // don't wrap.
    return keep_sized(key, "rounded", art::rounded_panel(w, h, static_cast<float>(r)));
}

// A generator's picture (at its own size when `width` is 0), from the disk
// cache when this build kept one under `key`.
std::optional<art::Image> TextureCache::generated(std::string_view key, std::string_view name, int width,
                                                  int height) const {
    return disk_.get(key, [&] {
        return width > 0 ? art::generate_texture(name, width, height) : art::generate_texture(name);
    });
}

const GpuTexture* TextureCache::find_sized(std::string_view key) {
    auto it = by_name_.find(key);
    if (it == by_name_.end()) return nullptr;
    // Null means never tried, while a stored failure comes back as the magenta texture, so callers
    // don't try to draw it again.
    return it->second ? it->second.get() : &missing();
}

const GpuTexture& TextureCache::keep_sized(std::string_view key, std::string_view name,
                                           const std::optional<art::Image>& drawn) {
    auto it = by_name_.emplace(std::string(key), drawn ? upload(*drawn, name) : nullptr).first;
    return it->second ? *it->second : missing();
}

const GpuTexture& TextureCache::get(const art::Image* image) {
    if (!image) return white();
    auto it = by_image_.find(image);
    if (it != by_image_.end()) return *it->second;
    // Four bytes per pixel, so 64x64 must hold exactly 16384. A rejected picture isn't stored and
    // is checked again on the next request.
    if (image->empty() || image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4) {
        Log::warning("texture from picture " + std::to_string(image->width) + "x" + std::to_string(image->height) +
                     " has the wrong number of bytes; drawing it magenta");
        return missing();
    }
    auto tex = std::make_unique<GpuTexture>();
    tex->upload(*image, TextureOptions{.repeat = true, .mipmaps = true, .smooth = true});
    return *by_image_.emplace(image, std::move(tex)).first->second;
}

void TextureCache::refresh(const art::Image* image) {
    auto it = by_image_.find(image);
    // A picture not uploaded yet needs nothing here, as its first get() takes the pixels it has
    // then.
    if (it != by_image_.end() && image && !image->empty()) it->second->update(*image);
}

// Frees the texture, so references to it end here. Without this call, a new picture allocated at
// the same address would be shown with the old pixels.
void TextureCache::forget(const art::Image* image) { by_image_.erase(image); }

const GpuTexture& TextureCache::white() {
    if (!white_) {
        white_ = std::make_unique<GpuTexture>();
        white_->upload(solid({255, 255, 255, 255}), TextureOptions{.repeat = true, .mipmaps = false, .smooth = false});
    }
    return *white_;
}

const GpuTexture& TextureCache::missing() {
    // Until the first failure asks for it this pointer is null, and is_missing() is false for
    // every texture.
    if (!missing_) {
        missing_ = std::make_unique<GpuTexture>();
        missing_->upload(solid({255, 0, 255, 255}), TextureOptions{.repeat = true, .mipmaps = false, .smooth = false});
    }
    return *missing_;
}

}  // namespace engine
