#pragma once
// The simulated video network, addressed by placement names: a skippable
// video at the default placement, rewarded videos that report finished,
// skipped or failed, and one banner. Placements load by themselves once the
// network is initialised, and again after each show or empty fill.
// Created on first use by world().system<VideoNetwork>().
#include <functional>
#include <string>
#include <string_view>

#include "platform/ads/simulated_network.h"

namespace engine {

enum class ShowResult { Failed, Skipped, Finished };
const char* show_result_name(ShowResult result);

enum class BannerPosition { TopCenter, TopLeft, TopRight, BottomCenter, BottomLeft, BottomRight, Center };

class VideoNetwork final : public SimulatedNetwork {
public:
    static constexpr std::string_view kDefaultPlacement = "video";
    static constexpr std::string_view kRewardedPlacement = "rewardedVideo";
    static constexpr std::string_view kBannerPlacement = "bannerPlacement";

    explicit VideoNetwork(World& world);

    // Starts loading the placements; later calls change nothing.
    void initialize(std::string_view game_id, bool test_mode);
    bool is_initialized() const { return initialized_; }
    const std::string& game_id() const { return game_id_; }
    bool test_mode() const { return test_mode_; }

    bool is_ready() const { return is_ready(kDefaultPlacement); }
    bool is_ready(std::string_view placement) const;
    // Shows the default placement, or a named one with a result callback.
    // A placement that is not ready shows nothing and reports Failed at once.
    void show();
    void show(std::string_view placement, std::function<void(ShowResult)> on_result);

    void banner_set_position(BannerPosition position) { banner_position_ = position; }
    BannerPosition banner_position() const { return banner_position_; }
    void banner_show() { banner_show(kBannerPlacement); }
    // Shows the banner once the placement is ready (it waits for the fill).
    void banner_show(std::string_view placement);
    // Hides the banner; it stays loaded and shows again on banner_show.
    void banner_hide();
    bool banner_visible() const;
    int banner_creative() const;

    int show_requests() const { return show_requests_; }  // every show() call, ready or not

private:
    void ended(const AdShowing& ad, AdEnd end) override;
    void forget() override;

    bool initialized_ = false;
    std::string game_id_;
    bool test_mode_ = false;
    std::function<void(ShowResult)> on_result_;
    BannerPosition banner_position_ = BannerPosition::BottomCenter;
    std::string banner_placement_;
    bool banner_wanted_ = false;
    int show_requests_ = 0;
};

}  // namespace engine
