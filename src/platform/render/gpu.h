#pragma once
// Thin owners of GL objects. They are created once and updated in place; the
// renderer keeps them in caches so no GL object is made per frame. All need a
// current GL 3.3 context.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <epoxy/gl.h>

#include "platform/core/math.h"
#include "platform/render/mesh_data.h"
#include "platform/render/shaders.h"
#include "tools/art/image.h"

namespace engine {

// Vertex attribute slots shared by every shader.
enum AttributeSlot : GLuint {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribUv = 2,
    kAttribColor = 3,
    kAttribInstanceModel = 4,  // mat4 takes slots 4..7
};

class GpuMesh {
public:
    GpuMesh();
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    static constexpr int kFloatsPerVertex = 12;  // position 3, normal 3, uv 2, colour 4

    // Uploads the mesh, reusing the buffers when they are big enough.
    void upload(const MeshData& mesh);
    // Same from vertices already interleaved as kFloatsPerVertex floats each;
    // for meshes rebuilt every frame (particles, UI quads).
    void upload_interleaved(std::span<const float> vertices, std::span<const uint32_t> indices);
    // Points the per-instance model matrix at `buffer` from `offset` bytes;
    // binds this mesh's vertex array as a side effect.
    void bind_instances(GLuint buffer, size_t offset);
    void bind() const { glBindVertexArray(vao_); }
    GLsizei index_count() const { return index_count_; }
    uint64_t uploaded_revision() const { return revision_; }
    Bounds bounds() const { return bounds_; }

private:
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t vbo_capacity_ = 0, ibo_capacity_ = 0;  // bytes
    GLsizei index_count_ = 0;
    uint64_t revision_ = 0;
    bool broken_ = false;  // last upload had bad indices (reported once)
    Bounds bounds_;
    std::vector<float> staging_;
};

struct TextureOptions {
    bool repeat = true;    // false clamps to the edge (UI, sprites)
    bool mipmaps = true;
    bool smooth = true;    // false gives nearest-pixel sampling
};

class GpuTexture {
public:
    GpuTexture() = default;
    ~GpuTexture();
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;

    // The image's top-left pixel is at uv (0, 0).
    void upload(const art::Image& image, const TextureOptions& options = {});
    // New pixels, same options as the last upload.
    void update(const art::Image& image) { upload(image, options_); }
    void bind(int unit) const;
    GLuint id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    // Levels 1.. down to 1x1, filtered here rather than by the driver.
    void upload_mip_levels(const art::Image& image);

    GLuint id_ = 0;
    int width_ = 0, height_ = 0;
    TextureOptions options_;
};

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // False and a log of what failed (with `name`) in `error`.
    // Sources without a #version line get the one the current context speaks.
    bool build(std::string_view name, const char* vertex_source, const char* fragment_source, std::string& error);
    bool build(const ShaderSource& source, std::string& error) {
        return build(source.name, source.vertex, source.fragment, error);
    }
    void use() const { glUseProgram(program_); }
    bool valid() const { return program_ != 0; }
    // -1 for a uniform the program lacks; the answer is cached.
    GLint location(std::string_view uniform);

    void set(std::string_view uniform, int v);
    void set(std::string_view uniform, float v);
    void set(std::string_view uniform, Vec2 v);
    void set(std::string_view uniform, Vec3 v);
    void set(std::string_view uniform, Vec4 v);
    void set(std::string_view uniform, const Color& c);
    void set(std::string_view uniform, const Mat4& m);

private:
    GLuint program_ = 0;
    std::map<std::string, GLint, std::less<>> locations_;
};

}  // namespace engine
