#pragma once
// What the simulated advert networks put on the phone's screen: the banner
// strip at the top centre, a full-screen interstitial (a house advert for the
// sibling games) whose close button shows after a countdown, and a video
// panel that plays for its length and may be closed early. The panels lie on
// a canvas above the game's, so the game below takes no taps while one shows.
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace engine {
class UiImage;
class UiText;
struct AdShowing;
enum class BannerPosition;
}  // namespace engine

class AdvertScreen : public engine::Behaviour {
    ENGINE_COMPONENT(AdvertScreen)
public:
    engine::Ref<engine::GameObject> banner;
    engine::Ref<engine::UiImage> banner_art;
    engine::Ref<engine::GameObject> interstitial;
    engine::Ref<engine::UiImage> interstitial_art;
    engine::Ref<engine::UiText> interstitial_title;
    engine::Ref<engine::UiText> countdown;
    engine::Ref<engine::GameObject> close_button;
    engine::Ref<engine::GameObject> video;
    engine::Ref<engine::UiImage> video_art;
    engine::Ref<engine::UiText> video_title;
    engine::Ref<engine::GameObject> progress;  // its scale x runs 0..1 as the video plays
    engine::Ref<engine::GameObject> video_close;
    std::vector<std::string> titles;           // one per house advert

    void describe(engine::Fields& f) override;
    void start() override;
    void late_update() override;

    // Bound to the close buttons: closes what shows, once it may be closed.
    void Close();

private:
    const engine::AdShowing* on_screen() const;
    void show_panel(const engine::AdShowing* ad);
    void show_countdown(const engine::AdShowing& ad);
    const std::string& title(int creative) const;
    void place_banner(engine::BannerPosition position);

    uint32_t shown_ = 0;  // serial of the advert on the panels, 0 for none
    int countdown_shown_ = -1;
    char text_[32] = {};
};
