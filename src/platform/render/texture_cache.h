#pragma once
// GPU textures by name or by picture, made once and kept. Names come from the
// art generators first, then from image files under the search folder. A name
// that gives nothing is reported once and drawn magenta.
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/render/gpu.h"
#include "platform/render/texture_disk_cache.h"
#include "tools/art/image.h"

namespace engine {

class TextureCache {
public:
    TextureCache() = default;
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Folder for texture names that are file paths (e.g. "content/textures").
    void set_search_folder(std::string folder) { folder_ = std::move(folder); }
    // Where generated pictures are kept between runs; none by default.
    void set_disk_cache(TextureDiskCache cache) { disk_ = std::move(cache); }

    const GpuTexture& get(std::string_view name);
    // A picture drawn from shapes (icons, pads) made for `width` x `height`
    // screen pixels, rounded up a little so small size changes share one; any
    // other name as get(name).
    const GpuTexture& get(std::string_view name, float width, float height);
    // A white rounded rectangle made for `width` x `height` screen pixels with
    // corners of `radius` pixels.
    const GpuTexture& rounded(float width, float height, float radius);
    // Keyed by address: the image must outlive its use. Call refresh() after
    // changing its pixels, forget() before freeing it.
    const GpuTexture& get(const art::Image* image);
    void refresh(const art::Image* image);
    void forget(const art::Image* image);

    const GpuTexture& white();
    const GpuTexture& missing();  // magenta
    bool is_missing(const GpuTexture& texture) const { return &texture == missing_.get(); }
    size_t size() const { return by_name_.size() + by_image_.size(); }

private:
    std::unique_ptr<GpuTexture> make(std::string_view name);
    std::unique_ptr<GpuTexture> upload(const art::Image& image, std::string_view name) const;
    const GpuTexture* find_sized(std::string_view key);
    const GpuTexture& keep_sized(std::string_view key, std::string_view name, const std::optional<art::Image>& drawn);

    std::optional<art::Image> generated(std::string_view key, std::string_view name, int width, int height) const;

    std::string folder_;
    TextureDiskCache disk_;
    std::map<std::string, std::unique_ptr<GpuTexture>, std::less<>> by_name_;
    std::unordered_map<const art::Image*, std::unique_ptr<GpuTexture>> by_image_;
    std::unique_ptr<GpuTexture> white_, missing_;
};

}  // namespace engine
