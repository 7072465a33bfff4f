/*
 * Runs small test games headless through init, start and step, and checks what the game then
 * reports about its screen, its back key and whether its picture is calm.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/game_app.h"
#include "game/ui/utils.h"
#include "platform/core/log.h"

namespace {

// The folder name carries the process id, which keeps test processes running side by side apart;
// games within one process share it.
app::Options test_game(const char* game, int width = 1280, int height = 720) {
    app::Options o;
    o.headless = true;
    o.game = game;
    o.content_dir = std::string(SNOWPLOW_TEST_DIR) + "/content";
    o.data_dir = (std::filesystem::temp_directory_path() / ("snowplow-game-app-test-" + std::to_string(::getpid()))).string();
    o.window_width = width;
    o.window_height = height;
    return o;
}

}  // namespace

// The expected values put 400 at half the width and 240 at half the height: 960 and 540 on a
// 1920x1080 screen.
TEST(GameApp, DesignScreenHelpersReadTheRunningGamesScreenAndBackKey) {
    engine::Log::set_echo(false);
    struct Case {
        int width, height;
        float x400, y240;
    };
    for (Case c : {Case{1920, 1080, 960, 540}, Case{1280, 720, 640, 360}}) {
        app::GameApp game(test_game("splash", c.width, c.height));
        std::string error;
        ASSERT_TRUE(game.init(error)) << error;
        ASSERT_TRUE(game.start(""));
        EXPECT_FLOAT_EQ(Utils::getX(400), c.x400) << c.width;
        EXPECT_FLOAT_EQ(Utils::getY(240), c.y240) << c.height;
        game.step();
        EXPECT_FALSE(Utils::isBackKeyPressed());
        // A queued key takes effect in the next step(), so each change is followed by one.
        game.queue_key(engine::Key::escape, true);
        game.step();
        EXPECT_TRUE(Utils::isBackKeyPressed());
        game.queue_key(engine::Key::escape, false);
        game.step();
        EXPECT_FALSE(Utils::isBackKeyPressed());  // only in the frame it went down
        // Changed without a restart, so the helper must read the screen size at each call.
        game.world().screen() = {c.width / 2, c.height / 2};  // the window was resized
        EXPECT_FLOAT_EQ(Utils::getX(400), c.x400 / 2);
    }
}

TEST(GameApp, OnlyAPictureWithoutMovingPhysicsCountsAsCalm) {
    engine::Log::set_echo(false);
    struct Case {
        const char* game;
        const char* scene;
        bool calm;
    };
    for (Case c : {Case{"splash", "MainMenu", true}, Case{"snowblocks", "SnowBlocks", false}}) {
        app::GameApp game(test_game(c.game));
        std::string error;
        ASSERT_TRUE(game.init(error)) << error;
        ASSERT_TRUE(game.start(c.scene));
        for (int i = 0; i < 5; ++i) game.step();
        EXPECT_EQ(game.picture_is_calm(), c.calm) << c.scene;
        // No step follows, so the answer has to come from the time scale itself, even for the
        // scene that was not calm a moment ago.
        game.world().set_time_scale(1e-7f);  // paused or finished: nothing moves
        EXPECT_TRUE(game.picture_is_calm()) << c.scene;
    }
}
