/*
 * Turns a JSON object of named materials into Material values and answers lookups by name. load()
 * reads a file and hands its text to load_text(), which parses it and passes each field to
 * read_key(). A bad field or entry is logged with its line number and the rest is kept, while text
 * that does not parse leaves the library empty. texture_known() uses no library state: it checks a
 * name against the generated textures, then the disk.
 */
#include "platform/render/material_library.h"

#include <system_error>

#include "platform/core/content.h"
#include "platform/core/json_doc.h"
#include "platform/core/log.h"
#include "platform/core/scene_values.h"
#include "tools/art/textures.h"

namespace engine {

namespace {

// Reads into a local array first, so `out` keeps its old value when the JSON value does not fit.
bool read_vec2(const JsonValue& v, Vec2& out) {
    float p[2];
    if (!scene_values::read_vec(v, p, 2)) return false;
    out = {p[0], p[1]};
    return true;
}

bool read_bool(const JsonValue& v, bool& out) {
    if (!v.is_bool()) return false;
    out = v.boolean;
    return true;
}

// Fills one key of a material; returns what was wrong, empty when it fits.
std::string read_key(const std::string& key, const JsonValue& v, Material& m) {
    constexpr const char* kColor = "expected [r, g, b], [r, g, b, a] or \"#rrggbb\"";
    constexpr const char* kUv = "expected [u, v]";
    constexpr const char* kFlag = "expected true or false";
    if (key == "color") return scene_values::read_color(v, m.color) ? "" : kColor;
    if (key == "tiling") return read_vec2(v, m.tiling) ? "" : kUv;
    if (key == "offset") return read_vec2(v, m.offset) ? "" : kUv;
    if (key == "transparent") return read_bool(v, m.transparent) ? "" : kFlag;
    if (key == "unlit") return read_bool(v, m.unlit) ? "" : kFlag;
    if (key == "vertex_colors") return read_bool(v, m.vertex_colors) ? "" : kFlag;
    if (key == "double_sided") return read_bool(v, m.double_sided) ? "" : kFlag;
    if (key == "texture") {
        if (!v.is_string()) return "expected a texture name";
        m.texture = v.string;
        return "";
    }
    if (key == "colors") {
        if (!v.is_object()) return "expected {\"_TintColor\": colour, ...}";
        for (const auto& [name, c] : v.members) {
            // Read into a local so a bad colour adds no map entry. The first bad one ends the
            // loop: with a good "_A" before a bad "_B", "_A" stays and whatever follows "_B" is
            // not read.
            Color read;
            if (!scene_values::read_color(c, read)) return std::string("'") + name + "' " + kColor;
            m.colors[name] = read;
        }
        return "";
    }
    return "unknown material field";
}

}  // namespace

void MaterialLibrary::load(const std::filesystem::path& file) {
    materials_.clear();
    std::error_code ec;
    // With an error code, a failed check returns false instead of throwing, so it counts as a
    // missing file.
    if (!std::filesystem::exists(file, ec)) return;
    std::string text;
    if (!read_text_file(file, text)) {
        Log::error(file.string() + ": cannot read the material library");
        return;
    }
    load_text(text, file.string());
}

// The old materials go first, so a false return leaves none of them behind. Bad entries inside a
// valid object still give true.
bool MaterialLibrary::load_text(std::string_view json, const std::string& label) {
    materials_.clear();
    JsonValue doc;
    JsonError err;
    if (!parse_json(json, doc, err)) {
        Log::error(label + ":" + std::to_string(err.line) + ":" + std::to_string(err.column) + ": " + err.message);
        return false;
    }
    if (!doc.is_object()) {
        Log::error(label + ":" + std::to_string(doc.line) + ": expected {\"name\": {material fields}, ...}");
        return false;
    }
    for (const auto& [name, spec] : doc.members) {
        if (scene_values::is_comment_key(name)) continue;
        const std::string where = label + ":" + std::to_string(spec.line) + ": material '" + name + "'";
        if (!spec.is_object()) {
            Log::error(where + ": expected an object of material fields");
            continue;
        }
        Material m;
        for (const auto& [key, value] : spec.members) {
            if (scene_values::is_comment_key(key)) continue;
            const std::string problem = read_key(key, value, m);
            if (!problem.empty())
                Log::error(label + ":" + std::to_string(value.line) + ": material '" + name + "', '" + key +
                           "': " + problem);
        }
        materials_[name] = std::move(m);
    }
    return true;
}

// The pointer leads into the map, so it holds only until the next load(), load_text() or clear().
const Material* MaterialLibrary::find(std::string_view name) const {
    const auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : &it->second;
}

bool texture_known(std::string_view name) {
    if (name.empty()) return true;
    for (std::string_view known : art::texture_names())
        if (known == name) return true;
    // Any other name is taken as a path, relative to the working directory unless absolute. A
    // directory or a failed check gives false.
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(std::string(name)), ec);
}

}  // namespace engine
