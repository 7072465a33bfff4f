#pragma once
// Materials shared by name: content/<game>/materials.json maps a name to the
// fields of a Material, e.g.
//   {"road": {"texture": "road", "tiling": [1, 20], "color": [0.4, 0.4, 0.4]},
//    "trail": {"texture": "packed_snow", "transparent": true,
//              "colors": {"_TintColor": [1, 1, 1, 0.8]}}}
// Keys: color, texture, tiling, offset, transparent, unlit, vertex_colors,
// double_sided, colors. Colours are [r, g, b], [r, g, b, a] or "#rrggbb[aa]".
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/render/renderer.h"

namespace engine {

class MaterialLibrary {
public:
    // A missing file is an empty library; every bad entry or value is logged
    // once with file and line and skipped, the rest is kept.
    void load(const std::filesystem::path& file);
    // Same from text; `label` names it in messages. False when it does not parse.
    bool load_text(std::string_view json, const std::string& label);
    void clear() { materials_.clear(); }

    const Material* find(std::string_view name) const;
    size_t size() const { return materials_.size(); }

private:
    std::map<std::string, Material, std::less<>> materials_;
};

// True for a texture name the renderer can draw: empty (plain white), a
// generated texture or an existing image file.
bool texture_known(std::string_view name);

}  // namespace engine
