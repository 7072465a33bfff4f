// What the shipped snow screens show at the three screen sizes the game is
// checked at: nothing a player must read sits under the advert banner, the
// timer, a message dialog, a result title or the life box, and the paused
// vehicle stays in sight above the pause card.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_rect.h"

using engine::Rect;

namespace {

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{800, 480}, {1280, 720}, {1920, 1080}};

std::string name_of(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The game started at the splash, whose advert screen (and its banner) lives
// on through every later scene; then the named scene.
class Screens {
public:
    Screens(Size size, const std::string& scene) {
        app::Options o;
        o.headless = true;
        o.data_dir = (std::filesystem::temp_directory_path() / ("snowplow-hud-layout-test-" + std::to_string(::getpid()))).string();
        o.window_width = size.width;
        o.window_height = size.height;
        game_ = std::make_unique<app::GameApp>(o);
        std::string error;
        ok_ = game_->init(error) && game_->start("");
        if (ok_) game_->step();
        ok_ = ok_ && game_->world().scenes().load_now(scene);
        if (ok_) game_->step();
    }
    bool ok() const { return ok_; }
    app::GameApp& game() { return *game_; }
    engine::World& world() { return game_->world(); }
    // Top-left GUI rectangle of a widget, active or not.
    Rect rect(const std::string& path) {
        engine::GameObject* o = world().find_any(path);
        EXPECT_TRUE(o) << path;
        auto* r = o ? o->get_component<engine::UiRect>() : nullptr;
        EXPECT_TRUE(r) << path;
        return r ? r->gui_rect() : Rect{};
    }
    // The life box: the design rectangle (580, 55, 101, 37) stretched over the screen.
    Rect life_box() {
        const float w = static_cast<float>(world().screen().width), h = static_cast<float>(world().screen().height);
        return {580 / 800.0f * w, 55 / 480.0f * h, 101 / 800.0f * w, 37 / 480.0f * h};
    }

private:
    std::unique_ptr<app::GameApp> game_;
    bool ok_ = false;
};

void expect_apart(const std::vector<std::pair<std::string, Rect>>& items, Size size) {
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(overlap(items[i].second, items[j].second))
                << items[i].first << " and " << items[j].first << " overlap at " << name_of(size);
}

}  // namespace

TEST(HudLayout, TheTimedAmbulanceLevelKeepsBannerTimerDialogAndButtonsApart) {
    engine::Log::set_echo(false);
    for (Size size : kSizes) {
        Screens s(size, "Level17");
        ASSERT_TRUE(s.ok()) << name_of(size);
        expect_apart({{"banner", s.rect("Advert Screen/Banner")},
                      {"timer", s.rect("HUD/Timer")},
                      {"handover dialog", s.rect("Handover Dialog/Card")},
                      {"life box", s.life_box()},
                      {"siren", s.rect("HUD/GP2/Siren")},
                      {"pause button", s.rect("HUD/GP3/Pause")},
                      {"camera button", s.rect("HUD/GP2/Camera")}},
                     size);
    }
}

TEST(HudLayout, TheHospitalMessageLeavesTheResultTitleInSight) {
    engine::Log::set_echo(false);
    for (Size size : kSizes) {
        Screens s(size, "Level10");
        ASSERT_TRUE(s.ok()) << name_of(size);
        expect_apart({{"banner", s.rect("Advert Screen/Banner")},
                      {"hospital dialog", s.rect("Hospital Dialog/Card")},
                      {"complete title", s.rect("HUD/Complete Panel/Card/Header")}},
                     size);
        expect_apart({{"hospital dialog", s.rect("Hospital Dialog/Card")}, {"life box", s.life_box()}}, size);
    }
}

TEST(HudLayout, TheLevelSelectionTitleSitsUnderTheBanner) {
    engine::Log::set_echo(false);
    for (Size size : kSizes) {
        Screens s(size, "LevelSelection");
        ASSERT_TRUE(s.ok()) << name_of(size);
        expect_apart({{"banner", s.rect("Advert Screen/Banner")},
                      {"title", s.rect("Level Selection/Header/Title")},
                      {"back button", s.rect("Level Selection/Back Button")}},
                     size);
        // The title stays inside its header band, above the level buttons.
        const Rect header = s.rect("Level Selection/Header"), title = s.rect("Level Selection/Header/Title");
        EXPECT_LE(title.y + title.h, header.y + header.h + 0.5f) << name_of(size);
        EXPECT_FALSE(overlap(title, s.rect("Level Selection/Grid"))) << name_of(size);
    }
}

// Where the main camera shows a vehicle's body (its parts' mesh centres,
// projected), once the follow camera has settled behind it.
Rect vehicle_on_screen(Screens& s, Size size, const std::string& body_path) {
    for (int i = 0; i < 30; ++i) s.game().step();
    engine::GameObject* body = s.world().find_any(body_path);
    engine::GameObject* lens = s.world().find_any("Cameras/Main Camera");
    EXPECT_TRUE(body && lens) << body_path;
    if (!body || !lens) return {};
    auto* camera = lens->get_component<engine::Camera>();
    if (!camera)
        for (engine::GameObject* c : lens->children())
            if ((camera = c->get_component<engine::Camera>())) break;
    EXPECT_TRUE(camera);
    if (!camera) return {};
    const float h = static_cast<float>(size.height);
    Rect r{1e9f, 1e9f, 0, 0};
    float right = -1e9f, bottom = -1e9f;
    for (engine::GameObject* part : body->children()) {
        const engine::Vec3 p = camera->world_to_screen_point(part->transform().position());
        r.x = std::min(r.x, p.x);
        right = std::max(right, p.x);
        r.y = std::min(r.y, h - p.y);
        bottom = std::max(bottom, h - p.y);
    }
    r.w = right - r.x;
    r.h = bottom - r.y;
    return r;
}

TEST(HudLayout, ThePauseCardLeavesThePlowInSight) {
    engine::Log::set_echo(false);
    for (Size size : kSizes) {
        Screens s(size, "Level01");
        ASSERT_TRUE(s.ok()) << name_of(size);
        const Rect plow = vehicle_on_screen(s, size, "Plow Truck/Body");
        ASSERT_GT(plow.w, 0) << name_of(size);
        EXPECT_FALSE(overlap(plow, s.rect("HUD/Pause Panel/Card"))) << "the pause card hides the plow at " << name_of(size);
    }
}

// The hint line sits low, over the road behind the vehicle: clear of the
// buttons, the speed and the vehicle itself, so the arrow and what lies ahead
// stay in sight.
TEST(HudLayout, TheHintLineSitsBelowTheVehicleClearOfTheButtons) {
    engine::Log::set_echo(false);
    for (Size size : kSizes) {
        Screens s(size, "Level01");
        ASSERT_TRUE(s.ok()) << name_of(size);
        const Rect plow = vehicle_on_screen(s, size, "Plow Truck/Body");
        ASSERT_GT(plow.w, 0) << name_of(size);
        std::vector<std::pair<std::string, Rect>> items{{"hint line", s.rect("HUD/Stop Hint")}, {"plow", plow}};
        for (const char* button : {"Speed", "Steer Left", "Steer Right", "Reverse", "Handbrake", "Accelerator"})
            items.emplace_back(button, s.rect(std::string("HUD/GP1/") + button));
        expect_apart(items, size);
    }
}
