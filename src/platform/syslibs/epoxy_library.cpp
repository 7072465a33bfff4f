// The GL entry points the renderer calls. libepoxy is loaded when a window
// opens, not when the program starts: mapping and relocating it (its 3,500
// symbol bindings) was a sizeable share of a headless run's start-up. Each
// entry point below is the variable epoxy's header names (glClear is
// epoxy_glClear); it takes libepoxy's own pointer once the library is loaded.
// A GL function used without a line here does not link.
#include <epoxy/gl.h>

#include "platform/syslibs/system_library.h"

namespace {
engine::syslib::Library g_epoxy{{"libepoxy.so.0", "libepoxy.so", nullptr}, nullptr, false, {}};
}  // namespace

#define GL_ENTRY_POINTS(X)                                                                              \
    X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindFramebuffer) X(glBindTexture)          \
    X(glBindVertexArray) X(glBlendFunc) X(glBlendFuncSeparate) X(glBufferData) X(glBufferSubData)       \
    X(glClear) X(glClearColor) X(glCompileShader) X(glCreateProgram) X(glCreateShader) X(glCullFace)    \
    X(glDeleteBuffers) X(glDeleteProgram) X(glDeleteShader) X(glDeleteTextures) X(glDeleteVertexArrays) \
    X(glDepthFunc) X(glDepthMask) X(glDisable) X(glDrawElements) X(glDrawElementsInstanced) X(glEnable) \
    X(glEnableVertexAttribArray) X(glFinish) X(glFrontFace) X(glGenBuffers) X(glGenTextures)            \
    X(glGenVertexArrays) X(glGenerateMipmap) X(glGetProgramInfoLog) X(glGetProgramiv)                   \
    X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetString) X(glGetUniformLocation) X(glLinkProgram)      \
    X(glPixelStorei) X(glReadBuffer) X(glReadPixels) X(glScissor) X(glShaderSource) X(glTexImage2D)     \
    X(glTexParameteri) X(glTexSubImage2D) X(glUniform1f) X(glUniform1i) X(glUniform2f) X(glUniform3f)   \
    X(glUniform4f) X(glUniformMatrix4fv) X(glUseProgram) X(glVertexAttrib4f) X(glVertexAttribDivisor)   \
    X(glVertexAttribPointer) X(glViewport)

// Empty until the library loads; nothing draws before a window exists.
#define GL_DEFINE(name) decltype(epoxy_##name) epoxy_##name = nullptr;
GL_ENTRY_POINTS(GL_DEFINE)
#undef GL_DEFINE

bool engine::epoxy_library_available(std::string& error) {
    static bool bound = false;
    if (bound) return true;
    if (!syslib::load(g_epoxy)) {
        error = "cannot load libepoxy: " + g_epoxy.error;
        return false;
    }
    // libepoxy's pointers start at its own resolvers, which pick the
    // driver's function on the first call; ours call through them.
#define GL_BIND(name) \
    epoxy_##name = *static_cast<decltype(epoxy_##name)*>(syslib::symbol(g_epoxy, "epoxy_" #name));
    GL_ENTRY_POINTS(GL_BIND)
#undef GL_BIND
    bound = true;
    return true;
}

extern "C" bool epoxy_is_desktop_gl(void) {
    static const auto fn = reinterpret_cast<bool (*)()>(engine::syslib::symbol(g_epoxy, "epoxy_is_desktop_gl"));
    return fn();
}

extern "C" int epoxy_gl_version(void) {
    static const auto fn = reinterpret_cast<int (*)()>(engine::syslib::symbol(g_epoxy, "epoxy_gl_version"));
    return fn();
}
