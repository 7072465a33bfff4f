/*
 * Moves meshes, textures and shader programs from CPU memory into GL objects owned by the wrapping
 * classes. Mesh data is packed into one interleaved vertex array, its indices are checked, and
 * both go into buffers that are reallocated only when outgrown. A texture upload reuses storage of
 * equal size, then sets the sampling state and builds smaller levels if asked. A shader replaces
 * its program only after a complete build, and its uniform locations are cached per program. The
 * GL calls, deletions included, need a current context.
 */
#include "platform/render/mip_chain.h"
#include "platform/render/gpu.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/log.h"

namespace engine {

namespace {
// Grows by half again so a mesh that keeps growing is not reallocated every edit.
size_t grown(size_t needed) { return needed + needed / 2; }

// Replaces the buffer's contents from offset 0; capacity belongs to the caller and counts bytes.
// Starting from 0, a 1000-byte upload allocates 1500, so a later 1400 is written in place, while
// 1600 reallocates to 2400.
void upload_buffer(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        capacity = grown(bytes);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}
}  // namespace

GpuMesh::GpuMesh() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const GLsizei stride = kFloatsPerVertex * sizeof(float);
    auto attrib = [&](GLuint slot, int count, int offset_floats) {
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offset_floats * sizeof(float))));
    };
    // Position, normal, uv and color start at floats 0, 3, 6 and 8 and fill 12 floats.
    // GpuMesh::upload packs values in the same order, so the two must change together. Each
    // pointer records the currently bound vbo_, whose name survives reallocation, so this setup is
    // done once.
    attrib(kAttribPosition, 3, 0);
    attrib(kAttribNormal, 3, 3);
    attrib(kAttribUv, 2, 6);
    attrib(kAttribColor, 4, 8);
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// The positions decide the vertex count, and shorter attribute arrays are padded with defaults.
// With 4 positions and 2 normals, vertices 2 and 3 get the normal (0, 1, 0).
void GpuMesh::upload(const MeshData& mesh) {
    const size_t n = mesh.positions.size();
    staging_.resize(n * kFloatsPerVertex);
    for (size_t i = 0; i < n; ++i) {
        float* v = &staging_[i * kFloatsPerVertex];
        const Vec3 p = mesh.positions[i];
        const Vec3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{};
        const float values[kFloatsPerVertex] = {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::copy(std::begin(values), std::end(values), v);
    }
    upload_interleaved(staging_, mesh.indices);
    // Only this path sets the revision and bounds; a direct upload_interleaved call leaves the
    // earlier values in place.
    revision_ = mesh.revision();
    bounds_ = mesh.bounds();
}

void GpuMesh::upload_interleaved(std::span<const float> vertices, std::span<const uint32_t> indices) {
    // Rounds down, so floats of an incomplete last vertex are not uploaded.
    const size_t n = vertices.size() / kFloatsPerVertex;
    // Indices past the vertex array would read garbage on the GPU.
    const bool indices_ok = std::all_of(indices.begin(), indices.end(), [n](uint32_t i) { return i < n; });
    // Logged only on the change from good to broken, so a bad mesh uploaded repeatedly does not
    // flood the log; a good upload arms the message again.
    if (!indices_ok && !broken_) {
        Log::error("mesh upload: an index points past the " + std::to_string(n) +
                   " vertices; the mesh is not drawn until fixed");
    }
    broken_ = !indices_ok;
    // Bound before the index upload because the element buffer binding is stored in the current
    // vertex array, and another one would be altered otherwise.
    glBindVertexArray(vao_);
    upload_buffer(GL_ARRAY_BUFFER, vbo_, vbo_capacity_, vertices.data(), n * kFloatsPerVertex * sizeof(float));
    // 8 indices give 8 / 3 * 3 = 6, or 24 bytes. Bad indices give 0 bytes, which makes
    // index_count_ 0 as well.
    const size_t index_bytes = indices_ok ? indices.size() / 3 * 3 * sizeof(uint32_t) : 0;  // whole triangles
    upload_buffer(GL_ELEMENT_ARRAY_BUFFER, ibo_, ibo_capacity_, indices.data(), index_bytes);
    glBindVertexArray(0);
    index_count_ = static_cast<GLsizei>(index_bytes / sizeof(uint32_t));
}

// Feeds a per-instance matrix as four vec4 columns in consecutive slots, since one attribute slot
// holds at most four floats. Column 2 starts 32 bytes past offset, and the divisor of 1 advances
// the matrix once per instance instead of once per vertex. The vertex array stays bound on return.
void GpuMesh::bind_instances(GLuint buffer, size_t offset) {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    for (GLuint col = 0; col < 4; ++col) {
        const GLuint slot = kAttribInstanceModel + col;
        glEnableVertexAttribArray(slot);
        glVertexAttribPointer(slot, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<const void*>(offset + col * sizeof(Vec4)));
        glVertexAttribDivisor(slot, 1);
    }
}

GpuTexture::~GpuTexture() {
    if (id_) glDeleteTextures(1, &id_);
}

void GpuTexture::upload(const art::Image& image, const TextureOptions& options) {
    if (!id_) glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Image rows have no padding. A 3-pixel row is 12 bytes, which an alignment of 8 left by other
    // code would read as 16. The setting stays in the context afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool same_shape = width_ == image.width && height_ == image.height;
    // An empty image takes the allocating branch, so glTexSubImage2D is not handed its pixel
    // pointer.
    if (same_shape && !image.empty()) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.empty() ? nullptr : image.rgba.data());
    }
    width_ = image.width;
    height_ = image.height;
    options_ = options;
    const GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const GLint mag = options.smooth ? GL_LINEAR : GL_NEAREST;
    const GLint min = options.mipmaps ? (options.smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    // Without a fresh chain the limit is level 0, which keeps smaller levels from an earlier
    // upload out of sampling.
    if (options.mipmaps && !image.empty()) upload_mip_levels(image);
    else glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

// Each level is made from the one before it until 1 by 1 is reached. GL needs every step down to
// that size: 8 by 2 is followed by 4 by 1, 2 by 1 and 1 by 1, so the highest level is 3.
void GpuTexture::upload_mip_levels(const art::Image& image) {
    MipLevel level = half_level(image.rgba.data(), image.width, image.height);
    for (int index = 1;; ++index) {
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.rgba.data());
        if (level.width == 1 && level.height == 1) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, index);
            return;
        }
        level = half_level(level.rgba.data(), level.width, level.height);
    }
}

// Leaves the given unit active, so a later upload() binds its texture there and replaces this one.
void GpuTexture::bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, id_);
}

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

namespace {
// Returns 0 and fills log on failure, with the shader object already deleted; on success log is
// untouched and the caller owns the shader.
GLuint compile(GLenum type, const char* source, std::string& log) {
    const GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string text(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, text.data());
        log = (type == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + text;
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

bool Shader::build(std::string_view name, const char* vertex_source, const char* fragment_source, std::string& error) {
    std::string log;
    const GlslDialect dialect = current_glsl_dialect();
    const std::string vertex = glsl_source(vertex_source, dialect);
    const std::string fragment = glsl_source(fragment_source, dialect);
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex.c_str(), log);
    // Skipped after a vertex failure, so log keeps the first error and only vs can need deleting
    // below.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment.c_str(), log) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error = "shader " + std::string(name) + " does not compile: " + log;
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are merely marked here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::string text(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(program, len, nullptr, text.data());
        error = "shader " + std::string(name) + " does not link: " + text;
        glDeleteProgram(program);
        return false;
    }
    // Reached only after a successful link, so a failed rebuild keeps the old program usable.
    // Cached locations belong to the old program and must go with it.
    if (program_) glDeleteProgram(program_);
    program_ = program;
    locations_.clear();
    return true;
}

GLint Shader::location(std::string_view uniform) {
    const auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    std::string key(uniform);
    // A name the program does not use gives -1, which is cached too; glUniform calls ignore that
    // location.
    const GLint loc = glGetUniformLocation(program_, key.c_str());
    locations_.emplace(std::move(key), loc);
    return loc;
}

// The setters write to the program currently in use, while location() looks names up in program_,
// so this shader must be in use first.
void Shader::set(std::string_view u, int v) { glUniform1i(location(u), v); }
void Shader::set(std::string_view u, float v) { glUniform1f(location(u), v); }
void Shader::set(std::string_view u, Vec2 v) { glUniform2f(location(u), v.x, v.y); }
void Shader::set(std::string_view u, Vec3 v) { glUniform3f(location(u), v.x, v.y, v.z); }
void Shader::set(std::string_view u, Vec4 v) { glUniform4f(location(u), v.x, v.y, v.z, v.w); }
void Shader::set(std::string_view u, const Color& c) { glUniform4f(location(u), c.r, c.g, c.b, c.a); }
void Shader::set(std::string_view u, const Mat4& m) {
    // No transpose, because glm stores matrices by column as GL expects.
    glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace engine
