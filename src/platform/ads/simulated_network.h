#pragma once
// What the two simulated advert networks share: adverts fetched per
// placement or location (a fill arrives after a delay, or comes back empty),
// one advert on screen at a time, and the player (or, headless, a simulated
// viewer) watching and closing it. Time is real frame time: adverts play on
// while the game clock is frozen. Steady frames allocate nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/ad_simulation.h"
#include "platform/core/random.h"
#include "platform/core/system.h"

namespace engine {

enum class AdFormat { interstitial, video, rewarded_video, banner };
const char* ad_format_name(AdFormat format);

// How an advert on screen ended.
enum class AdEnd { finished, skipped, failed, closed };

// What the network has on the phone's screen.
struct AdShowing {
    bool active = false;
    uint32_t serial = 0;         // counts the adverts shown, to tell one from the next
    AdFormat format = AdFormat::interstitial;
    std::string name;            // placement or location
    int creative = 0;            // which of the house adverts, 0 .. kCreatives - 1
    float elapsed = 0;           // real seconds on screen
    float length = 0;            // seconds a video plays; 0 for interstitials
    float closable_after = 0;    // seconds before the close button shows
    float viewer_closes_at = -1; // the simulated viewer closes then; -1 never

    bool can_close() const { return active && elapsed >= closable_after; }
    bool is_video() const { return format == AdFormat::video || format == AdFormat::rewarded_video; }
};

class SimulatedNetwork : public System {
public:
    static constexpr int kCreatives = 3;  // house adverts for the sibling games

    SimulatedNetwork(World& world, const char* label, uint64_t salt);

    // Replaces the settings and reseeds; forgets fills, what is showing, and
    // that the network was started (the game starts it again).
    void configure(const AdSimulation& simulation);
    const AdSimulation& simulation() const { return sim_; }

    const AdShowing& showing() const { return showing_; }
    // The player closes the advert once its close button shows (a video
    // closed before its end counts as skipped). False when nothing closes.
    bool close();

    void frame_update(float dt) override;

protected:
    struct Slot {
        enum class State { empty, fetching, ready };
        std::string name;
        AdFormat format = AdFormat::interstitial;
        State state = State::empty;
        float wait = 0;          // seconds left of a fetch, or before an empty slot asks again
        bool auto_refill = false;  // fetches again by itself after a show or an empty fill
        int creative = 0;
    };

    Slot& slot(std::string_view name, AdFormat format, bool auto_refill);
    const Slot* find_slot(std::string_view name) const;
    Slot* find_slot(std::string_view name);
    // Starts fetching unless the slot is fetching or ready already.
    void fetch(Slot& s);
    bool ready(const Slot* s) const { return s && s->state == Slot::State::ready; }
    // Puts a ready slot's advert on screen; false (and the failed end, told
    // at once) when it is not ready, offline, or the advert fails to play.
    bool present(Slot& s, float length, float closable_after);
    bool offline() const { return sim_.mode == AdMode::off; }

    // The advert left the screen (or never reached it: failed).
    virtual void ended(const AdShowing& ad, AdEnd end) = 0;
    virtual void forget() {}  // back to not started, from configure()
    void log(std::string_view what, std::string_view name) const;

private:
    void step_slot(Slot& s, float dt);
    void step_showing(float dt);
    void end_showing(AdEnd end);

    const char* label_;
    uint64_t salt_;
    AdSimulation sim_;
    Random random_;
    std::vector<Slot> slots_;
    AdShowing showing_;
    AdShowing ending_;  // a copy for ended(), kept to reuse its name's storage
    uint32_t shows_ = 0;
};

}  // namespace engine
