#pragma once
// The renderer's shaders, written once in the GLSL that desktop OpenGL 3.3 and
// OpenGL ES 3.0 (the phones' API) both accept; the #version line and the ES
// precision lines are added for the context in use.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ShaderSource {
    const char* name;
    const char* vertex;    // bodies without a #version line
    const char* fragment;
};

const ShaderSource& scene_shader();
const ShaderSource& ui_shader();
const std::vector<const ShaderSource*>& builtin_shaders();

enum class GlslDialect { desktop_330, es_300 };

// `body` with the header of `dialect`; a body that has its own #version stays as it is.
std::string glsl_source(std::string_view body, GlslDialect dialect);
// The dialect of the current context.
GlslDialect current_glsl_dialect();

}  // namespace engine
