// The hostile physics content of tests/fixtures/hostile/physics-*: each case
// is a game whose one scene must be refused, by the content check and at
// load, with the errors its expected.txt lists (each a part of an error line),
// and must leave nothing in the physics world.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/physics/physics_world.h"
#include "support/test_world.h"

namespace fs = std::filesystem;
using testing_support::TestWorld;

namespace {

std::vector<std::string> expected_lines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

std::vector<fs::path> physics_cases() {
    std::vector<fs::path> cases;
    for (const auto& entry : fs::directory_iterator(fs::path(SNOWPLOW_TEST_DIR) / "fixtures" / "hostile"))
        if (entry.path().filename().string().rfind("physics-", 0) == 0) cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    return cases;
}

bool has_line(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(HostilePhysicsContent, EveryCaseIsRefusedNamingFileLineObjectAndField) {
    const std::vector<fs::path> cases = physics_cases();
    ASSERT_GE(cases.size(), 5u);
    for (const fs::path& dir : cases) {
        SCOPED_TRACE(dir.filename().string());
        const std::vector<std::string> expected = expected_lines(dir / "expected.txt");
        ASSERT_FALSE(expected.empty());
        auto content = std::make_shared<engine::Content>();
        std::string why;
        ASSERT_TRUE(content->open(dir, why)) << why;

        // What --check-content prints: errors, not warnings.
        TestWorld checker;
        checker->scenes().set_content(content);
        std::vector<std::string> errors;
        for (const engine::SceneError& e : checker->scenes().check("Hostile"))
            if (!e.warning) errors.push_back(e.text());
        for (std::string& e : errors)
            if (e.rfind(dir.string() + "/", 0) == 0) e.erase(0, dir.string().size() + 1);
        for (const std::string& line : expected) EXPECT_TRUE(has_line(errors, line)) << "missing: " << line;

        // At load the scene is refused with the same lines, and the physics world stays empty.
        TestWorld w;
        w->scenes().set_content(content);
        EXPECT_FALSE(w->scenes().load_now("Hostile"));
        for (const std::string& line : expected)
            EXPECT_TRUE(has_line(w.log(), (dir / line).string())) << "not logged: " << line;
        w.frames(3, 0.02f);
        EXPECT_EQ(w->system<engine::PhysicsWorld>().object_count(), 0);
    }
}
