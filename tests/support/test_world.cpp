/*
 * Runs a World for tests with log echo turned off and each log line kept in log_ as "level: text".
 * load() and object() turn a bad scene or a wrong path into a test failure, and seconds() steps
 * the world through frames().
 */
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace testing_support {

TestWorld::TestWorld() {
    engine::Log::set_echo(false);
    sink_ = engine::Log::add_sink([this](engine::LogLevel level, std::string_view line) {
        log_.push_back(std::string(engine::log_level_name(level)) + ": " + std::string(line));
    });
}

TestWorld::~TestWorld() { engine::Log::remove_sink(sink_); }

bool TestWorld::load(std::string_view json) {
    const bool ok = world_.scenes().load_text(json, "test.json");
    EXPECT_TRUE(ok) << (log_.empty() ? "" : log_.back());
    return ok;
}

void TestWorld::frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world_.frame(dt);
}

void TestWorld::seconds(double s, float dt) {
    // Adding 0.5 rounds to the nearest frame: 1 s divided by the float 1/60 comes out just under
    // 60 and would be cut to 59.
    const int n = static_cast<int>(s / dt + 0.5);
    frames(n, dt);
}

engine::GameObject& TestWorld::object(std::string_view path) {
    engine::GameObject* o = world_.find_any(path);
    if (!o) {
        ADD_FAILURE() << "no object '" << path << "'";
        // A reference cannot be null, so the test is ended here by an exception.
        throw std::runtime_error("missing test object");
    }
    return *o;
}

bool TestWorld::logged(std::string_view substring) const {
    for (const std::string& l : log_)
        if (l.find(substring) != std::string::npos) return true;
    return false;
}

}  // namespace testing_support
