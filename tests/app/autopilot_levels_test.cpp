// The autopilot on the real snow levels: it wins each one in good time and
// keeps to the road, measured as its distance from the level's route.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/game_app.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace {

// Measures in the ground plane, so height differences do not count. Clamping t makes a point
// beyond an end measure to that end: for a segment from (0, 0, 0) to (10, 0, 0) and the point (13,
// 5, 4), t drops from 1.3 to 1 and the distance is 5. A segment of no length is treated as its
// start point.
float distance_to_segment(engine::Vec3 p, engine::Vec3 a, engine::Vec3 b) {
    p.y = a.y = b.y = 0;
    const engine::Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

struct LevelDrive {
    const char* scene;
    const char* vehicle;
    float half_width;    // of the road, metres
    double within;       // seconds of play to win in, with a margin over what the roads need (about 65, 68 and 75)
};

}  // namespace

TEST(AutopilotOnTheLevels, WinsInGoodTimeAndKeepsToTheRoad) {
    for (const LevelDrive& level : {LevelDrive{"Level01", "Plow Truck", 5.5f, 80},
                                    LevelDrive{"Level02", "Tructor", 5.5f, 80},
                                    LevelDrive{"Level03", "ATV", 4.0f, 90}}) {
        SCOPED_TRACE(level.scene);
        app::Options o;
        o.headless = true;
        o.content_dir = std::string(SNOWPLOW_SOURCE_DIR) + "/content";
        o.data_dir = (std::filesystem::temp_directory_path() / ("snowplow-autopilot-levels-" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(o.data_dir);
        engine::Log::set_echo(false);
        app::GameApp game(o);
        std::string error;
        ASSERT_TRUE(game.init(error)) << error;
        ASSERT_TRUE(game.start(level.scene));
        ASSERT_TRUE(game.attach_autopilot("", error)) << error;
        engine::World& w = game.world();
        engine::GameObject* route = w.find_any("Autopilot Route");
        ASSERT_TRUE(route && route->child_count() >= 2);
        engine::GameObject* car = w.find_any(level.vehicle);
        ASSERT_NE(car, nullptr);
        // From where the vehicle starts along the route; round to the start again when it is a loop.
        std::vector<engine::Vec3> points{car->transform().position()};
        for (size_t i = 0; i < route->child_count(); ++i) points.push_back(route->child(i).transform().position());
        const bool loop = glm::distance(points[1], points.back()) < 30;
        if (loop) points.push_back(points[1]);
        const long frames = std::lround(level.within * o.fps);
        long on_road = 0, counted = 0;
        float worst = 0;
        for (long f = 0; f < frames && game.level_result().empty(); ++f) {
            game.step();
            const engine::Vec3 at = car->transform().position();
            float off = 1e9f;
            for (size_t i = 0; i + 1 < points.size(); ++i)
                off = std::min(off, distance_to_segment(at, points[i], points[i + 1]));
            ++counted;
            on_road += off < level.half_width;
            worst = std::max(worst, off);
        }
        EXPECT_EQ(game.level_result().rfind("complete", 0), 0u) << "after " << level.within << " s: '"
                                                               << game.level_result() << "'";
        EXPECT_GT(static_cast<double>(on_road) / counted, 0.97) << "worst " << worst << " m off the route";
        EXPECT_LT(worst, level.half_width * 1.5f);
        std::printf("%s: %.1f s, %.1f%% on the road, at worst %.1f m off the route\n", level.scene,
                    counted / double(o.fps), 100.0 * on_road / counted, worst);
        game.shutdown();
    }
}
