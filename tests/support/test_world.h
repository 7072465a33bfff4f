#pragma once
// A small world for tests: build a scene from code or a JSON snippet and step
// frames or seconds of the real frame loop.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

namespace testing_support {

class TestWorld {
public:
    TestWorld();
    ~TestWorld();

    engine::World& world() { return world_; }
    engine::World* operator->() { return &world_; }

    // Loads a scene from JSON text at once; fails the test on errors.
    bool load(std::string_view json);
    void frames(int n, float dt = 1.0f / 60);
    void seconds(double s, float dt = 1.0f / 60);
    engine::GameObject& object(std::string_view path);

    // Log lines written since the world was made.
    const std::vector<std::string>& log() const { return log_; }
    bool logged(std::string_view substring) const;
    void clear_log() { log_.clear(); }

private:
    engine::World world_;
    std::vector<std::string> log_;
    int sink_ = 0;
};

}  // namespace testing_support
