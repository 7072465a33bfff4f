// The table of hostile content: each folder of tests/fixtures/hostile is a
// game as a broken or planted copy of the content folder could leave it
// (files that never end or never arrive, files too large, names that lead out
// of the game's folder). Its make.txt plants what git cannot hold: FIFOs,
// links to devices, sparse giants, generated files. Its expected.txt lists
// what --check-content prints ("check: ...") and what starting the game and
// playing a few frames logs ("start: ..."), each a part of some line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "platform/core/log.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTable = fs::path(SNOWPLOW_TEST_DIR) / "fixtures" / "hostile";

// One make.txt line: "fifo PATH", "link PATH TARGET", "size PATH BYTES" (a
// sparse file) or "values PATH N" (a scene holding N numbers more).
void plant(const fs::path& game, const std::string& line) {
    std::istringstream in(line);
    std::string verb, path, arg;
    in >> verb >> path >> arg;
    const fs::path file = game / path;
    fs::create_directories(file.parent_path());
    if (verb == "fifo") {
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << line;
    } else if (verb == "link") {
        fs::create_symlink(arg, file);
    } else if (verb == "size") {
        std::ofstream(file).close();
        fs::resize_file(file, std::stoull(arg));
    } else if (verb == "values") {
        std::ofstream out(file);
        out << R"({"objects": [], "pad": [0)";
        for (long i = 1; i < std::stol(arg); ++i) out << ",0";
        out << "]}";
    } else {
        FAIL() << "make.txt: unknown line: " << line;
    }
}

std::vector<std::string> lines_of(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// What --check-content prints for a content folder holding this one game.
std::string check_output(const fs::path& root) {
    app::Options o;
    o.content_dir = root.string();
    testing::internal::CaptureStdout();
    app::check_all_content(o);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Every warning and error of starting the game at its first scene and playing a moment.
std::string start_output(const fs::path& root, const std::string& game_name, const fs::path& data) {
    std::string out;
    const int sink = engine::Log::add_sink([&](engine::LogLevel level, std::string_view line) {
        if (level >= engine::LogLevel::warning) out += std::string(line) + "\n";
    });
    {
        app::Options o;
        o.headless = true;
        o.game = game_name;
        o.content_dir = root.string();
        o.data_dir = data.string();
        app::GameApp game(o);
        std::string error;
        if (!game.init(error)) out += error + "\n";
        else if (game.start(""))
            for (int i = 0; i < 10; ++i) game.step();
    }
    engine::Log::remove_sink(sink);
    return out;
}

}  // namespace

TEST(HostileContent, EachCaseIsRefusedWithOneErrorNamingTheFile) {
    engine::Log::set_echo(false);
    const fs::path work = fs::temp_directory_path() / ("snowplow-hostile-" + std::to_string(::getpid()));
    std::vector<fs::path> cases;
    // The physics-* cases are the physics world's own table (tests/platform/physics/hostile_content_test.cpp).
    for (const auto& entry : fs::directory_iterator(kTable))
        if (entry.is_directory() && !entry.path().filename().string().starts_with("physics-"))
            cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    ASSERT_FALSE(cases.empty());
    for (const fs::path& c : cases) {
        const std::string name = c.filename().string();
        SCOPED_TRACE(name);
        // Each case alone in its own content folder, so --check-content sees it only.
        const fs::path root = work / name / "content";
        const fs::path game = root / name;
        fs::create_directories(root);
        fs::copy(c, game, fs::copy_options::recursive);
        fs::remove(game / "expected.txt");
        fs::remove(game / "make.txt");
        for (const std::string& line : lines_of(c / "make.txt")) plant(game, line);
        const std::vector<std::string> expected = lines_of(c / "expected.txt");
        ASSERT_FALSE(expected.empty());

        const std::string checked = check_output(root);
        const std::string started = start_output(root, name, work / name / "data");
        for (const std::string& line : expected) {
            const bool check = line.starts_with("check: ");
            ASSERT_TRUE(check || line.starts_with("start: ")) << "expected.txt: " << line;
            const std::string want = line.substr(7);
            const std::string& got = check ? checked : started;
            EXPECT_NE(got.find(want), std::string::npos)
                << (check ? "--check-content" : "the start") << " did not say: " << want << "\n--- it said:\n" << got;
        }
    }
    fs::remove_all(work);
}
