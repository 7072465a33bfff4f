/*
 * Turns JSON text into named Material values and hands them out by name. Loading empties the
 * library first, then walks the entries; read_key fills one field at a time and reports a problem
 * as text, to which load_text adds file, line and material name. A bad field costs only itself,
 * while text that does not parse leaves the library empty.
 */
#include "platform/render/material_library.h"

#include <system_error>

#include "platform/core/content.h"
#include "platform/core/json_doc.h"
#include "platform/core/log.h"
#include "tools/art/textures.h"

namespace engine {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Values are written to out as they are read, so a failure can leave it partly filled; callers
// pass a scratch array and copy it only on success.
bool read_numbers(const JsonValue& v, float* out, size_t min_count, size_t max_count) {
    if (!v.is_array() || v.items.size() < min_count || v.items.size() > max_count) return false;
    for (size_t i = 0; i < v.items.size(); ++i) {
        if (!v.items[i].is_number()) return false;
        out[i] = static_cast<float>(v.items[i].number);
    }
    return true;
}

bool read_color(const JsonValue& v, Color& c) {
    // Alpha stays 1 when only three channels are given.
    float p[4] = {1, 1, 1, 1};
    if (v.is_string()) {
        const std::string& s = v.string;
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        // Each pass reads two digits after the '#'. \"#ff8000\" has 7 characters, so i runs 0 to 2
        // and gives 255, 128 and 0, or about 1, 0.5 and 0; with 9 characters a fourth pass reads
        // alpha.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = hex_digit(s[1 + i * 2]), lo = hex_digit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            p[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
    } else if (!read_numbers(v, p, 3, 4)) {
        return false;
    }
    c = {p[0], p[1], p[2], p[3]};
    return true;
}

bool read_vec2(const JsonValue& v, Vec2& out) {
    float p[2];
    if (!read_numbers(v, p, 2, 2)) return false;
    out = {p[0], p[1]};
    return true;
}

bool read_bool(const JsonValue& v, bool& out) {
    if (!v.is_bool()) return false;
    out = v.boolean;
    return true;
}

bool is_comment_key(const std::string& key) { return key == "comment" || key.rfind("//", 0) == 0; }

// Fills one key of a material; returns what was wrong, empty when it fits.
std::string read_key(const std::string& key, const JsonValue& v, Material& m) {
    constexpr const char* kColor = "expected [r, g, b], [r, g, b, a] or \"#rrggbb\"";
    constexpr const char* kUv = "expected [u, v]";
    constexpr const char* kFlag = "expected true or false";
    // A value that does not fit leaves the field as it was, which for a material being loaded is
    // its default.
    if (key == "color") return read_color(v, m.color) ? "" : kColor;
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
        // Colours read before a bad one stay in the material; those after it are not reached.
        for (const auto& [name, c] : v.members) {
            Color read;
            if (!read_color(c, read)) return std::string("'") + name + "' " + kColor;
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
    // The error_code overload does not throw; a failed check counts as a missing file and leaves
    // the library empty without a message.
    if (!std::filesystem::exists(file, ec)) return;
    std::string text;
    if (!read_text_file(file, text)) {
        Log::error(file.string() + ": cannot read the material library");
        return;
    }
    load_text(text, file.string());
}

bool MaterialLibrary::load_text(std::string_view json, const std::string& label) {
    // Cleared before parsing, so materials from an earlier load do not survive a failed one.
    // Pointers from find() are invalid from here on.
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
        if (is_comment_key(name)) continue;
        const std::string where = label + ":" + std::to_string(spec.line) + ": material '" + name + "'";
        if (!spec.is_object()) {
            Log::error(where + ": expected an object of material fields");
            continue;
        }
        Material m;
        for (const auto& [key, value] : spec.members) {
            if (is_comment_key(key)) continue;
            // Problems are logged and the loop goes on, so the material is stored below even if
            // some of its fields were rejected.
            const std::string problem = read_key(key, value, m);
            if (!problem.empty())
                Log::error(label + ":" + std::to_string(value.line) + ": material '" + name + "', '" + key +
                           "': " + problem);
        }
        materials_[name] = std::move(m);
    }
    return true;
}

// The pointer refers to the entry inside the map and holds until the next load or clear. The
// lookup needs no temporary string.
const Material* MaterialLibrary::find(std::string_view name) const {
    const auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : &it->second;
}

// Generated names are tried before the disk. Otherwise the name is taken as a path, a relative one
// starting from the working directory, and a folder does not count.
bool texture_known(std::string_view name) {
    if (name.empty()) return true;
    for (std::string_view known : art::texture_names())
        if (known == name) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::path(std::string(name)), ec);
}

}  // namespace engine
