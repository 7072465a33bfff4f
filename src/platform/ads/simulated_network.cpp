/*
 * Runs the advert slots and the single advert on screen from real frame time and seeded draws. A
 * slot goes from empty to fetching in fetch(), to ready or back to empty in step_slot(), and to
 * empty again when present() uses it. present() fills showing_, step_showing() ages it, and
 * close() or the video's full length leads to end_showing(), which calls the derived class's
 * ended(). All draws share one generator, so adding, removing or reordering one shifts the later
 * results of a run.
 */
#include "platform/ads/simulated_network.h"

#include <exception>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

const char* ad_format_name(AdFormat format) {
    switch (format) {
        case AdFormat::interstitial: return "interstitial";
        case AdFormat::video: return "video";
        case AdFormat::rewarded_video: return "rewarded video";
        case AdFormat::banner: return "banner";
    }
    return "advert";
}

SimulatedNetwork::SimulatedNetwork(World& world, const char* label, uint64_t salt)
    : System(world), label_(label), salt_(salt) {
    // During construction forget() resolves to this class's empty version, as the derived members
    // do not exist yet.
    configure(AdSimulation{});
}

void SimulatedNetwork::configure(const AdSimulation& simulation) {
    sim_ = simulation;
    // The salt gives networks with the same seed different generator seeds.
    random_.seed(sim_.seed * 0x9E3779B97F4A7C15ull + salt_);
    slots_.clear();
    showing_ = {};
    forget();
}

void SimulatedNetwork::log(std::string_view what, std::string_view name) const {
    std::string line = label_;
    line += ": ";
    line += what;
    if (!name.empty()) {
        line += " '";
        line += name;
        line += "'";
    }
    Log::info(line);
}

// An existing slot keeps its own format and refill flag; the arguments count only for a new one.
// Adding a slot can move the others in memory, so do not hold a returned reference across a call
// that may add one.
SimulatedNetwork::Slot& SimulatedNetwork::slot(std::string_view name, AdFormat format, bool auto_refill) {
    if (Slot* s = find_slot(name)) return *s;
    Slot s;
    s.name = std::string(name);
    s.format = format;
    s.auto_refill = auto_refill;
    slots_.push_back(std::move(s));
    return slots_.back();
}

const SimulatedNetwork::Slot* SimulatedNetwork::find_slot(std::string_view name) const {
    for (const Slot& s : slots_)
        if (s.name == name) return &s;
    return nullptr;
}

SimulatedNetwork::Slot* SimulatedNetwork::find_slot(std::string_view name) {
    for (Slot& s : slots_)
        if (s.name == name) return &s;
    return nullptr;
}

void SimulatedNetwork::fetch(Slot& s) {
    if (s.state != Slot::State::empty || offline()) return;
    s.state = Slot::State::fetching;
    s.wait = sim_.fill_delay(random_.value());
}

void SimulatedNetwork::step_slot(Slot& s, float dt) {
    if (s.state == Slot::State::ready) return;
    if (s.state == Slot::State::empty) {
        if (!s.auto_refill || offline()) return;
        // After a show wait is 0, so the next frame fetches; after an empty fill it first runs
        // down retry_seconds.
        if ((s.wait -= dt) <= 0) fetch(s);
        return;
    }
    if ((s.wait -= dt) > 0) return;
    // In fail mode no draw is made. With no_fill_chance 0.2, a draw of 0.15 comes back empty and
    // 0.3 fills.
    const bool filled = sim_.mode == AdMode::on && random_.value() >= sim_.no_fill_chance;
    if (filled) {
        s.state = Slot::State::ready;
        s.creative = random_.range(0, kCreatives);
        log(std::string(ad_format_name(s.format)) + " ready at", s.name);
    } else {
        s.state = Slot::State::empty;
        s.wait = sim_.retry_seconds;
        log(std::string(ad_format_name(s.format)) + " request came back empty at", s.name);
    }
}

bool SimulatedNetwork::present(Slot& s, float length, float closable_after) {
    AdShowing ad;
    ad.format = s.format;
    ad.name = s.name;
    ad.creative = s.creative;
    ad.length = length;
    ad.closable_after = closable_after;
    const bool was_ready = s.state == Slot::State::ready;
    if (was_ready) {
        // The fill is spent before the checks below, so a failed show also needs a new fetch.
        s.state = Slot::State::empty;
        s.wait = 0;
    }
    const bool fails = !was_ready || showing_.active || random_.value() < sim_.show_fail_chance;
    if (fails) {
        log(std::string(ad_format_name(s.format)) + (was_ready ? " failed to play at" : " not ready at"), s.name);
        ended(ad, AdEnd::failed);
        return false;
    }
    ad.active = true;
    ad.serial = ++shows_;
    if (sim_.simulated_viewer) {
        const bool skips = ad.is_video() && random_.value() < sim_.skip_chance;
        // A 12 s video closable at 5 s is skipped between 5 and 8.5 s; an interstitial closable at
        // 5 s closes at 5.5 s.
        ad.viewer_closes_at = skips ? closable_after + random_.value() * std::max(0.0f, length - closable_after) * 0.5f
                                    : (ad.is_video() ? -1.0f : closable_after + 0.5f);
    }
    showing_ = std::move(ad);
    log(std::string("showing ") + ad_format_name(s.format) + " at", s.name);
    world().emit("advert", showing_.name);
    return true;
}

bool SimulatedNetwork::close() {
    if (!showing_.can_close()) return false;
    const bool early = showing_.is_video() && showing_.elapsed < showing_.length;
    end_showing(early ? AdEnd::skipped : (showing_.is_video() ? AdEnd::finished : AdEnd::closed));
    return true;
}

void SimulatedNetwork::end_showing(AdEnd end) {
    // showing_ is made inactive before ended() runs, so a handler may show another advert at once.
    std::swap(ending_, showing_);
    showing_.active = false;
    ending_.active = false;
    log(end == AdEnd::skipped ? "video closed early at" : "advert closed at", ending_.name);
    try {
        ended(ending_, end);
    } catch (const std::exception& e) {
        Log::error(std::string(label_) + ": the game's advert handler failed: " + e.what());
    }
}

void SimulatedNetwork::step_showing(float dt) {
    if (!showing_.active) return;
    showing_.elapsed += dt;
    if (showing_.viewer_closes_at >= 0 && showing_.elapsed >= showing_.viewer_closes_at) {
        close();
        return;
    }
    if (showing_.is_video() && showing_.elapsed >= showing_.length) end_showing(AdEnd::finished);
}

void SimulatedNetwork::frame_update(float) {
    const float dt = world().time().unscaled_delta_time;
    // Slots step before the advert does: ended() may add slots, which would invalidate this loop.
    for (Slot& s : slots_) step_slot(s, dt);
    step_showing(dt);
}

}  // namespace engine
