/*
 * Passes the game's requests to replaceable callbacks: the event sink hears of each accepted one,
 * while links and the sleep setting also go to a callback of their own if one is set. Links are
 * checked before either sees them. quit() only raises a flag and reports it; ending the run is up
 * to whoever reads quit_requested().
 */
#include "platform/core/device.h"

#include <cstdio>

#include "platform/core/log.h"

namespace engine {
namespace {

// Folds ASCII letters only, so the result does not depend on the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // Only text is folded, so prefix must already be lower case, as must b in
        // equal_ignoring_case().
        if (lower(text[i]) != prefix[i]) return false;
    }
    return true;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && starts_with_ignoring_case(a, b);
}

// The host of "user@host:port" with the user and port taken off.
std::string_view host_of(std::string_view authority) {
    // With more than one '@', the host is what follows the last.
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    // An IPv6 address has colons of its own, so the cut is made at the bracket: "[a:b]:80" gives
    // "[a:b]", and a missing ']' gives no host.
    if (!authority.empty() && authority.front() == '[') {  // [IPv6]
        size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string_view() : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

// Control characters shown as \xNN, so a hostile link cannot forge log lines.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) {
        // Where char is signed, UTF-8 bytes would be negative and pass for control characters
        // without the cast.
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

const char* platform_name(Platform platform) {
    switch (platform) {
        case Platform::android: return "android";
        case Platform::ios: return "ios";
        case Platform::other: return "other";
    }
    return "other";
}

std::optional<Platform> platform_from_name(std::string_view name) {
    for (Platform p : {Platform::android, Platform::ios, Platform::other}) {
        if (equal_ignoring_case(name, platform_name(p))) return p;
    }
    return std::nullopt;
}

bool is_openable_url(std::string_view url) {
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    std::string_view rest;
    if (starts_with_ignoring_case(url, "https://")) {
        rest = url.substr(8);
    } else if (starts_with_ignoring_case(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // From "host:80/x" this keeps "host:80", whose host is "host"; ":80/x" leaves an empty host
    // and is refused.
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    return !host_of(authority).empty();
}

void Device::set_event_sink(EventSink sink) { sink_ = std::move(sink); }

void Device::emit(std::string_view event, std::string_view details) const {
    if (sink_) sink_(event, details);
}

void Device::vibrate() {
    ++vibrations_;
    emit("vibrate", "");
}

bool Device::open_url(std::string_view url) {
    if (!is_openable_url(url)) {
        Log::warning("device: refused to open \"" + printable(url) + "\" (only http:// and https:// links)");
        return false;
    }
    // Reported before the opener runs, so the event appears even when the system then fails to
    // open the link.
    emit("open_url", url);
    if (!opener_) return true;
    if (opener_(std::string(url))) return true;
    Log::warning("device: the system could not open " + std::string(url));
    return false;
}

void Device::set_url_opener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

void Device::quit() {
    quit_requested_ = true;
    emit("quit", "");
}

void Device::set_never_sleep(bool on) {
    never_sleep_ = on;
    if (sleep_control_) sleep_control_(on);
    emit("never_sleep", on ? "on" : "off");
}

void Device::set_sleep_control(std::function<void(bool)> control) {
    sleep_control_ = std::move(control);
    // A control set late is told the current setting at once, so the order of the two setters does
    // not matter.
    if (sleep_control_) sleep_control_(never_sleep_);
}

}  // namespace engine
