#pragma once
// Services of the device the game runs on: vibration, opening web pages,
// quitting, and what platform it is. Every request also goes to the event
// sink, which the scenario trace records; headless runs only record.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

enum class Platform { android, ios, other };
const char* platform_name(Platform platform);                      // "android", "ios", "other"
std::optional<Platform> platform_from_name(std::string_view name);  // any case

// True for http:// and https:// URLs (any case) with a host and no spaces
// or control characters: the only links the game may hand to the system.
bool is_openable_url(std::string_view url);

class Device {
public:
    using EventSink = std::function<void(std::string_view event, std::string_view details)>;

    void set_event_sink(EventSink sink);  // events "vibrate", "open_url" (the URL), "quit"
    void vibrate();
    int vibrations() const { return vibrations_; }

    // Refused URLs (see is_openable_url) log a warning naming them and
    // return false. Otherwise returns what the opener says, or true when
    // there is no opener (headless: recorded only).
    bool open_url(std::string_view url);
    void set_url_opener(std::function<bool(const std::string&)> opener);

    void quit();
    bool quit_requested() const { return quit_requested_; }

    // Keeps the screen from dimming or locking while the game runs (event
    // "never_sleep", "on" or "off"); the window layer turns the screen saver off.
    void set_never_sleep(bool on);
    bool never_sleep() const { return never_sleep_; }
    void set_sleep_control(std::function<void(bool never_sleep)> control);

    // Debug builds keep some scene data aside and put it back at quit.
    bool debug_build() const { return debug_build_; }
    void set_debug_build(bool on) { debug_build_ = on; }

    Platform platform() const { return platform_; }  // desktop reports other
    void set_platform(Platform platform) { platform_ = platform; }
    const std::string& identifier() const { return identifier_; }  // e.g. "com.studio.snowplow"
    void set_identifier(std::string identifier) { identifier_ = std::move(identifier); }

private:
    void emit(std::string_view event, std::string_view details) const;

    EventSink sink_;
    std::function<bool(const std::string&)> opener_;
    int vibrations_ = 0;
    bool quit_requested_ = false;
    bool never_sleep_ = false;
    std::function<void(bool)> sleep_control_;
    Platform platform_ = Platform::other;
    std::string identifier_;
#ifdef NDEBUG
    bool debug_build_ = false;
#else
    bool debug_build_ = true;
#endif
};

}  // namespace engine
