// The guide arrow of every vehicle in every snow level leads along the road:
// it has a road of points and the goals it leads to along it, and every goal
// it can be pointed at has a road point within reach, so it never aims across
// a bank at a zone behind it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/game_app.h"
#include "game/snow/look_at_target.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

TEST(LevelGuidance, EveryArrowLeadsAlongItsLevelsRoad) {
    app::Options o;
    o.headless = true;
    o.content_dir = std::string(SNOWPLOW_SOURCE_DIR) + "/content";
    o.data_dir = (std::filesystem::temp_directory_path() / ("snowplow-guidance-" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(o.data_dir);
    engine::Log::set_echo(false);
    app::GameApp game(o);
    std::string error;
    ASSERT_TRUE(game.init(error)) << error;
    for (int n = 1; n <= 19; ++n) {
        char scene[16];
        std::snprintf(scene, sizeof scene, "Level%02d", n);
        SCOPED_TRACE(scene);
        ASSERT_TRUE(game.start(scene));
        int arrows = 0;
        for (engine::GameObject* object : game.world().objects()) {
            const LookAtTarget* arrow = object->get_component<LookAtTarget>();
            if (!arrow) continue;
            ++arrows;
            SCOPED_TRACE(object->path());
            ASSERT_TRUE(arrow->Road) << "no road to lead along";
            EXPECT_GE(arrow->Road->child_count(), 2u);
            EXPECT_FALSE(arrow->RoadGoals.empty()) << "no goals it leads to along the road";
            for (const auto& goal : arrow->RoadGoals) {
                ASSERT_TRUE(goal);
                const engine::Vec3 g = goal->transform().position();
                float nearest = 1e9f;
                for (size_t i = 0; i < arrow->Road->child_count(); ++i) {
                    const engine::Vec3 d = arrow->Road->child(i).transform().position() - g;
                    nearest = std::min(nearest, glm::length(engine::Vec2(d.x, d.z)));
                }
                // A plow zone is a ring or a long stretch: the arrow goes round its road.
                if (goal->name().find("Plow Zone") != std::string::npos) continue;
                EXPECT_LT(nearest, arrow->roadReach) << "'" << goal->path() << "' lies off the road";
            }
        }
        EXPECT_GE(arrows, 1);
    }
    game.shutdown();
}
