/*
 * Supplies the GLSL bodies for scene meshes and the UI, lists them with the terrain's, and turns a
 * body into text that a given dialect accepts. The bodies carry no version line; glsl_source()
 * puts it in front. That function takes the dialect as an argument and touches no GL, so only
 * current_glsl_dialect() needs a current context.
 */
#include "platform/render/shaders.h"

#include <epoxy/gl.h>

#include "platform/render/terrain_shader.h"

namespace engine {

namespace {

// The instance matrix at location 4 fills slots 4 to 7, one per column. Normals use the inverse
// transpose so that they stay perpendicular under uneven scale. The view looks down -z, so
// negating z makes v_depth positive in front of the camera, as the fog needs.
const char* kSceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 a_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec4 u_uv_transform;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out float v_depth;
void main() {
    vec4 view_pos = u_view * (a_model * vec4(a_position, 1.0));
    v_normal = transpose(inverse(mat3(a_model))) * a_normal;
    v_uv = a_uv * u_uv_transform.xy + u_uv_transform.zw;
    v_color = a_color;
    v_depth = -view_pos.z;
    gl_Position = u_projection * view_pos;
}
)";

// Emission is added after the light, so it shows in the dark, and fog comes last, so it covers
// emission and unlit surfaces too. Squared fog with density 0.01 at 100 m gives 1 - exp(-1), about
// 0.63.
const char* kSceneFragment = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_depth;
out vec4 frag_color;
uniform sampler2D u_texture;
uniform vec4 u_color;
uniform vec4 u_tint;
uniform vec3 u_emission;
uniform int u_unlit;
uniform int u_vertex_colors;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform int u_fog_mode;
uniform vec3 u_fog_color;
uniform vec3 u_fog_params;
void main() {
    vec4 base = texture(u_texture, v_uv) * u_color * u_tint;
    if (u_vertex_colors == 1) base *= v_color;
    vec3 rgb = base.rgb;
    if (u_unlit == 0) {
        vec3 n = normalize(gl_FrontFacing ? v_normal : -v_normal);
        float diffuse = max(dot(n, -u_light_dir), 0.0);
        rgb = base.rgb * (u_ambient + u_light_color * diffuse);
    }
    rgb += u_emission;
    float fog = 0.0;
    if (u_fog_mode == 1) {
        fog = clamp((v_depth - u_fog_params.y) / max(u_fog_params.z - u_fog_params.y, 0.001), 0.0, 1.0);
    } else if (u_fog_mode == 2) {
        float d = u_fog_params.x * v_depth;
        fog = 1.0 - exp(-d * d);
    }
    frag_color = vec4(mix(rgb, u_fog_color, fog), base.a);
}
)";

// Maps pixels with y down from the top-left to clip space: on an 800 x 600 screen, (400, 150)
// becomes (0, 0.5).
const char* kUiVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 frag_color;
uniform sampler2D u_texture;
void main() {
    frag_color = texture(u_texture, v_uv) * v_color;
}
)";

}  // namespace

const ShaderSource& scene_shader() {
    static const ShaderSource s{"scene", kSceneVertex, kSceneFragment};
    return s;
}

const ShaderSource& ui_shader() {
    static const ShaderSource s{"ui", kUiVertex, kUiFragment};
    return s;
}

// Holds addresses of function-local statics, which stay valid until the program exits. A new
// shader appears here only once it is added by hand.
const std::vector<const ShaderSource*>& builtin_shaders() {
    static const std::vector<const ShaderSource*> all{&scene_shader(), &ui_shader(), &terrain_shader()};
    return all;
}

std::string glsl_source(std::string_view body, GlslDialect dialect) {
    // GLSL wants the version line first, so a body's own one counts only at its very first
    // character.
    if (body.starts_with("#version")) return std::string(body);
    // ES wants the float precision said; highp keeps far-away fog and depth smooth.
    const char* header = dialect == GlslDialect::es_300
                             ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             : "#version 330 core\n";
    std::string out = header;
    // The raw strings open with a newline; dropping it puts the body directly under the header.
    out += body.starts_with('\n') ? body.substr(1) : body;
    return out;
}

GlslDialect current_glsl_dialect() { return epoxy_is_desktop_gl() ? GlslDialect::desktop_330 : GlslDialect::es_300; }

}  // namespace engine
