#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/game_app.h"
#include "game/cameras/camera_switch.h"
#include "platform/core/log.h"

namespace {

// A left click at a screen point, as the window feeds it.
void click(app::GameApp& game, engine::Vec2 at) {
    game.world().frame(game.frame_seconds(), [&](engine::Input& in) {
        in.set_mouse_position(at);
        in.set_mouse_button(0, true);
    });
    game.world().frame(game.frame_seconds(), [&](engine::Input& in) { in.set_mouse_button(0, false); });
}

}  // namespace

// In every snow level a click on the HUD's view button flips to the vehicle's
// cab camera and back, at a wide and a squarer screen.
TEST(ViewSwitch, TheSnowLevelsSwitchBetweenOutsideAndCab) {
    engine::Log::set_echo(false);
    struct Case {
        const char* level;
        const char* vehicle;
        int width, height;
    };
    for (Case c : {Case{"Level01", "Plow Truck", 1280, 720}, Case{"Level02", "Tructor", 1024, 768},
                   Case{"Level03", "ATV", 1920, 1080}}) {
        app::Options o;
        o.headless = true;
        o.data_dir = (std::filesystem::temp_directory_path() / ("snowplow-view-switch-test-" + std::to_string(::getpid()))).string();
        o.window_width = c.width;
        o.window_height = c.height;
        app::GameApp game(o);
        std::string error;
        ASSERT_TRUE(game.init(error)) << error;
        ASSERT_TRUE(game.start(c.level));
        for (int i = 0; i < 120; ++i) game.step();  // past the loading panel, which covers the screen
        engine::World& w = game.world();
        engine::GameObject* holder = w.find_any("HUD/View Switch");
        ASSERT_TRUE(holder) << c.level;
        auto* view = holder->get_component<CameraSwitch>();
        ASSERT_TRUE(view && view->hcamera && view->camSwitch) << c.level;
        const engine::Vec3 p = view->hcamera->world_to_screen_point(view->camSwitch->transform().position());
        engine::GameObject* cab = w.find_any(std::string(c.vehicle) + "/Cab Camera");
        engine::GameObject* outside = w.find_any("Cameras");
        ASSERT_TRUE(cab && outside);
        EXPECT_FALSE(cab->active_self());
        click(game, {p.x, p.y});
        EXPECT_TRUE(cab->active_self()) << c.level;
        EXPECT_FALSE(outside->active_self()) << c.level;
        click(game, {p.x, p.y});
        EXPECT_FALSE(cab->active_self()) << c.level;
        EXPECT_TRUE(outside->active_self()) << c.level;
    }
}
