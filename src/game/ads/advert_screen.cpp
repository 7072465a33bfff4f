/*
 * Mirrors the state of the video and interstitial networks on UI panels. Each late_update polls
 * the networks, switches panels when the current advert's serial differs from shown_, then
 * refreshes the countdown or the progress bar. Close works the other way round: it tells the
 * network, and the panels follow at a later late_update. Scene references may be unset, so each is
 * tested before use.
 */
#include "game/ads/advert_screen.h"

#include <cmath>
#include <cstdio>

#include "platform/ads/interstitial_network.h"
#include "platform/ads/video_network.h"
#include "platform/core/class_registry.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

ENGINE_REGISTER(AdvertScreen);

namespace {
// The generated pictures of the house adverts, by creative.
const char* const kArt[engine::SimulatedNetwork::kCreatives] = {"house_ad_0", "house_ad_1", "house_ad_2"};
const char* const kBannerArt[engine::SimulatedNetwork::kCreatives] = {"house_banner_0", "house_banner_1",
                                                                      "house_banner_2"};
}  // namespace

void AdvertScreen::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("banner", banner);
    f.field("banner_art", banner_art);
    f.field("interstitial", interstitial);
    f.field("interstitial_art", interstitial_art);
    f.field("interstitial_title", interstitial_title);
    f.field("countdown", countdown);
    f.field("close_button", close_button);
    f.field("video", video);
    f.field("video_art", video_art);
    f.field("video_title", video_title);
    f.field("progress", progress);
    f.field("video_close", video_close);
    f.field("titles", titles);
    f.method("Close", &AdvertScreen::Close);
}

void AdvertScreen::start() {
    // Panels left active in the scene must be hidden here: shown_ starts at 0, so late_update does
    // not call show_panel while there is no advert.
    if (banner) banner->set_active(false);
    if (interstitial) interstitial->set_active(false);
    if (video) video->set_active(false);
}

const engine::AdShowing* AdvertScreen::on_screen() const {
    // The video network is asked first, so its advert wins when both are active. Close keeps the
    // same order and must, or it could close an advert other than the one on the panels.
    if (auto* v = world().find_system<engine::VideoNetwork>(); v && v->showing().active) return &v->showing();
    if (auto* i = world().find_system<engine::InterstitialNetwork>(); i && i->showing().active) return &i->showing();
    return nullptr;
}

const std::string& AdvertScreen::title(int creative) const {
    // Static because the function returns a reference that must outlive the call. An index outside
    // titles gives this empty text: with two titles, creative 2 has none.
    static const std::string none;
    return creative >= 0 && creative < static_cast<int>(titles.size()) ? titles[static_cast<size_t>(creative)] : none;
}

void AdvertScreen::show_panel(const engine::AdShowing* ad) {
    shown_ = ad ? ad->serial : 0;
    // The reset makes the next show_countdown write the text and set the close button afresh, even
    // if the new advert starts at the number the last one ended on.
    countdown_shown_ = -1;
    const bool is_video = ad && ad->is_video();
    // At most one of the two panels is on, and a null advert turns both off.
    if (interstitial) interstitial->set_active(ad && !is_video);
    if (video) video->set_active(is_video);
    if (!ad) return;
    const int c = ad->creative;
    if (is_video) {
        if (video_art) video_art->texture = kArt[c];
        if (video_title) video_title->set_text(title(c));
    } else {
        if (interstitial_art) interstitial_art->texture = kArt[c];
        if (interstitial_title) interstitial_title->set_text(title(c));
    }
}

void AdvertScreen::show_countdown(const engine::AdShowing& ad) {
    if (ad.is_video()) {
        if (progress) {
            // A length of zero counts as fully played, which avoids the division, and the cap
            // holds the bar at full if elapsed runs past the end. 7.5 seconds of 30 gives 0.25.
            const float done = ad.length > 0 ? std::min(1.0f, ad.elapsed / ad.length) : 1.0f;
            engine::Vec3 s = progress->transform().local_scale();
            s.x = done;
            progress->transform().set_local_scale(s);
        }
        if (video_close && video_close->active_self() != ad.can_close()) video_close->set_active(ad.can_close());
        return;
    }
    // Rounded up, so 0 is kept for an advert that may be closed: closable after 5 seconds with 3.2
    // elapsed leaves 1.8 and reads "Close in 2".
    const int left = ad.can_close() ? 0 : static_cast<int>(std::ceil(ad.closable_after - ad.elapsed));
    // Text and button are touched only when the whole number changes, not every frame.
    if (left == countdown_shown_) return;
    countdown_shown_ = left;
    if (close_button) close_button->set_active(left == 0);
    if (countdown) {
        if (left > 0) std::snprintf(text_, sizeof text_, "Close in %d", left);
        else text_[0] = '\0';
        countdown->text.assign(text_);  // short enough to stay in the string's own storage
    }
}

void AdvertScreen::late_update() {
    auto* v = world().find_system<engine::VideoNetwork>();
    if (banner) {
        const bool on = v && v->banner_visible();
        // Art and position are read at the moment the banner turns visible. When on is true v is
        // set, so it needs no further test.
        if (on != banner->active_self()) {
            banner->set_active(on);
            if (on && banner_art) banner_art->texture = kBannerArt[v->banner_creative()];
            if (on) place_banner(v->banner_position());
        }
    }
    const engine::AdShowing* ad = on_screen();
    // Comparing serials also catches one advert following another with no gap, even with the same
    // creative. An advert's serial must not be 0, since that stands for none.
    if ((ad ? ad->serial : 0) != shown_) show_panel(ad);
    if (ad) show_countdown(*ad);
}

// Where the network was told to put the banner: an edge or corner of the screen.
void AdvertScreen::place_banner(engine::BannerPosition position) {
    auto* rect = banner ? banner->get_component<engine::UiRect>() : nullptr;
    if (!rect) return;
    using engine::BannerPosition;
    engine::Vec2 at{0.5f, 1};
    switch (position) {
        case BannerPosition::TopCenter: at = {0.5f, 1}; break;
        case BannerPosition::TopLeft: at = {0, 1}; break;
        case BannerPosition::TopRight: at = {1, 1}; break;
        case BannerPosition::BottomCenter: at = {0.5f, 0}; break;
        case BannerPosition::BottomLeft: at = {0, 0}; break;
        case BannerPosition::BottomRight: at = {1, 0}; break;
        case BannerPosition::Center: at = {0.5f, 0.5f}; break;
    }
    // Anchors and pivot share one point, so with a zero offset the banner's own corner lies on the
    // matching corner of its parent: {1, 0} is bottom right, as y runs upward.
    rect->anchor_min = rect->anchor_max = rect->pivot = at;
    rect->position = {0, 0};
}

void AdvertScreen::Close() {
    if (auto* v = world().find_system<engine::VideoNetwork>(); v && v->showing().active) {
        v->close();
        return;
    }
    if (auto* i = world().find_system<engine::InterstitialNetwork>(); i && i->showing().active) i->close();
}
