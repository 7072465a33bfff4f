/*
 * Blends up to eight ground textures by the weights in two pictures, then applies light and fog
 * with the scene shader's formulas and writes an opaque colour. The blend is divided by the sum of
 * the weights: 0.5 and 0.3 add up to 0.8 and count as 0.625 and 0.375. A sum of 0.001 or less is
 * not divided, which avoids a division by zero and leaves the cell close to black.
 */
#include "platform/render/terrain_shader.h"

namespace engine {

namespace {

// Carries two sets of coordinates: v_uv runs over the whole terrain to read the weights, while
// v_ground is in metres, for repeating the layer textures. It is taken before u_model, so the
// textures move with the terrain. Using mat3(u_model) for normals suits the pure translation that
// TerrainRenderer sets; uneven scale would need the inverse transpose.
const char* kTerrainVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
out vec3 v_normal;
out vec2 v_uv;
out vec2 v_ground;
out float v_depth;
void main() {
    vec4 view_pos = u_view * (u_model * vec4(a_position, 1.0));
    v_normal = mat3(u_model) * a_normal;
    v_uv = a_uv;
    v_ground = a_position.xz;
    v_depth = -view_pos.z;
    gl_Position = u_projection * view_pos;
}
)";

// Samplers are named one by one: ES 3.0 indexes sampler arrays only by constants.
const char* kTerrainFragment = R"(
in vec3 v_normal;
in vec2 v_uv;
in vec2 v_ground;
in float v_depth;
out vec4 frag_color;
uniform sampler2D u_weights0;
uniform sampler2D u_weights1;
uniform sampler2D u_layer0;
uniform sampler2D u_layer1;
uniform sampler2D u_layer2;
uniform sampler2D u_layer3;
uniform sampler2D u_layer4;
uniform sampler2D u_layer5;
uniform sampler2D u_layer6;
uniform sampler2D u_layer7;
uniform vec2 u_repeats[8];
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform int u_fog_mode;
uniform vec3 u_fog_color;
uniform vec3 u_fog_params;
void main() {
    vec4 w0 = texture(u_weights0, v_uv);
    vec4 w1 = texture(u_weights1, v_uv);
    vec3 rgb = texture(u_layer0, v_ground * u_repeats[0]).rgb * w0.r
             + texture(u_layer1, v_ground * u_repeats[1]).rgb * w0.g
             + texture(u_layer2, v_ground * u_repeats[2]).rgb * w0.b
             + texture(u_layer3, v_ground * u_repeats[3]).rgb * w0.a
             + texture(u_layer4, v_ground * u_repeats[4]).rgb * w1.r
             + texture(u_layer5, v_ground * u_repeats[5]).rgb * w1.g
             + texture(u_layer6, v_ground * u_repeats[6]).rgb * w1.b
             + texture(u_layer7, v_ground * u_repeats[7]).rgb * w1.a;
    // Weights need not add up to one: a cell the map leaves empty draws its sum.
    float total = dot(w0, vec4(1.0)) + dot(w1, vec4(1.0));
    if (total > 0.001) rgb /= total;
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_light_dir), 0.0);
    rgb = rgb * (u_ambient + u_light_color * diffuse);
    float fog = 0.0;
    if (u_fog_mode == 1) {
        fog = clamp((v_depth - u_fog_params.y) / max(u_fog_params.z - u_fog_params.y, 0.001), 0.0, 1.0);
    } else if (u_fog_mode == 2) {
        float d = u_fog_params.x * v_depth;
        fog = 1.0 - exp(-d * d);
    }
    frag_color = vec4(mix(rgb, u_fog_color, fog), 1.0);
}
)";

}  // namespace

// The uniform names in both bodies must match the strings in the pass's set_uniforms().
const ShaderSource& terrain_shader() {
    static const ShaderSource s{"terrain", kTerrainVertex, kTerrainFragment};
    return s;
}

}  // namespace engine
