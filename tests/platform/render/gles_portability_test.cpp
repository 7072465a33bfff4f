// The renderer must run on the phones' OpenGL ES 3.0 as well as on desktop
// OpenGL 3.3: its shaders are valid GLSL ES 3.00 and it calls nothing that ES
// 3.0 lacks. Both checks need no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/render/shaders.h"

namespace fs = std::filesystem;
using engine::GlslDialect;

namespace {

bool have_validator() { return std::system("command -v glslangValidator >/dev/null 2>&1") == 0; }

// True when glslangValidator accepts `source` as a shader of `stage` ("vert" or "frag").
bool validates(const std::string& source, const std::string& stage, std::string& output) {
    // The process id keeps test processes that run at the same time out of each other's directory;
    // within one process the calls reuse the name, which works because each call deletes the
    // directory at its end.
    const fs::path dir = fs::temp_directory_path() / ("snowplow-glsl-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // glslangValidator picks the shader stage from the file extension, so `stage` becomes
    // shader.vert or shader.frag.
    const fs::path file = dir / ("shader." + stage), log = dir / "log.txt";
    // The temporary stream closes at the end of this statement, so the source is written out
    // before the validator opens the file.
    std::ofstream(file) << source;
    const std::string command = "glslangValidator " + file.string() + " >" + log.string() + " 2>&1";
    const bool ok = std::system(command.c_str()) == 0;
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    output = ss.str();
    fs::remove_all(dir);
    return ok;
}

std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(GlesPortability, EveryShaderIsValidGlslEs300AndDesktop330) {
    if (!have_validator()) GTEST_SKIP() << "glslangValidator is not installed (glslang-tools)";
    for (const engine::ShaderSource* s : engine::builtin_shaders()) {
        // Two dialects times two stages make four validator runs for each shader; EXPECT rather
        // than ASSERT lets one test run report all the failures.
        for (GlslDialect d : {GlslDialect::es_300, GlslDialect::desktop_330}) {
            std::string out;
            EXPECT_TRUE(validates(engine::glsl_source(s->vertex, d), "vert", out)) << s->name << " vertex:\n" << out;
            EXPECT_TRUE(validates(engine::glsl_source(s->fragment, d), "frag", out)) << s->name << " fragment:\n" << out;
        }
    }
}

TEST(GlesPortability, TheValidatorCatchesDesktopOnlyGlsl) {
    if (!have_validator()) GTEST_SKIP() << "glslangValidator is not installed (glslang-tools)";
    // One-dimensional textures exist on the desktop only; the check must say no.
    const char* desktop_only = "uniform sampler1D t;\nout vec4 c;\nvoid main() { c = texture(t, 0.5); }\n";
    std::string out;
    // The same source has to pass as desktop GLSL first; otherwise a mere typo in it would also
    // make the ES check fail and prove nothing.
    EXPECT_TRUE(validates(engine::glsl_source(desktop_only, GlslDialect::desktop_330), "frag", out)) << out;
    EXPECT_FALSE(validates(engine::glsl_source(desktop_only, GlslDialect::es_300), "frag", out));
}

// Compares text, not calls: the GL names found in the sources, even inside comments, have to occur
// somewhere in the ES header's text. The folders are not searched recursively.
TEST(GlesPortability, TheRendererCallsOnlyWhatOpenGlEs30Has) {
    const fs::path header = "/usr/include/GLES3/gl3.h";
    if (!fs::exists(header)) GTEST_SKIP() << "no GLES3/gl3.h (libgles-dev)";
    const std::string es = read(header);
    std::set<std::string> es_names;
    // An upper-case letter must follow `gl`, so glBindBuffer and GL_TEXTURE_2D match while `glm`
    // and `glsl_source` do not.
    const std::regex declared(R"(\b(gl[A-Z]\w*|GL_[A-Z0-9_]+)\b)");
    for (auto it = std::sregex_iterator(es.begin(), es.end(), declared); it != std::sregex_iterator(); ++it)
        es_names.insert((*it)[1]);
    const fs::path root = SNOWPLOW_SOURCE_DIR;
    // A set, so a name used many times in one file is listed once.
    std::set<std::string> missing;
    for (const char* folder : {"src/platform/render", "src/platform/ui", "src/app"}) {
        for (const auto& e : fs::directory_iterator(root / folder)) {
            if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
            const std::string text = read(e.path());
            for (auto it = std::sregex_iterator(text.begin(), text.end(), declared); it != std::sregex_iterator(); ++it) {
                const std::string name = (*it)[1];
                if (!es_names.contains(name)) missing.insert(e.path().filename().string() + ": " + name);
            }
        }
    }
    std::string list;
    for (const std::string& m : missing) list += "  " + m + "\n";
    EXPECT_TRUE(missing.empty()) << "not in OpenGL ES 3.0:\n" << list;
}
