/*
 * Checks Device, through which a game asks its host to open a link, vibrate, keep the screen on or
 * quit. The host supplies callbacks, and the tests install ones that record what they receive. A
 * link is examined before it reaches the opener, and a refused one leaves a warning in the log
 * instead. Accepted requests are also reported to an event sink as a name and details.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/device.h"
#include "platform/core/log.h"

using namespace engine;

namespace {

// Collects warnings for as long as it is in scope and keeps log output off the console meanwhile.
// The sink holds a pointer to this object, so it must not be copied or moved, and the destructor
// has to remove the sink before the vector goes away.
struct LogCapture {
    std::vector<std::string> warnings;
    int id;
    LogCapture() {
        Log::set_echo(false);
        id = Log::add_sink([this](LogLevel level, std::string_view m) {
            if (level == LogLevel::warning) warnings.emplace_back(m);
        });
    }
    ~LogCapture() {
        Log::remove_sink(id);
        Log::set_echo(true);
    }
};

}  // namespace

TEST(Device, OnlyWebLinksReachTheOpener) {
    struct Case { const char* url; bool accepted; };
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/path?q=1#top", true},
        {"HTTPS://x.y/z", true},
        {"HtTp://user:pw@host:8080/", true},
        {"https://[::1]:8443/", true},
        {"http://", false},
        {"https://", false},
        {"http:///path", false},
        {"http://:80/", false},
        {"http://user@/", false},
        {"javascript:alert(1)", false},
        {"JAVASCRIPT://example.com", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com", false},
        {"market://details?id=com.studio.snowplow", false},
        {"example.com", false},
        {"", false},
        {"https://exa mple.com", false},
        {" https://example.com", false},
        {"https://example.com/\n", false},
        {"https://example.com/\tx", false},
        {"https://example.com/\x7F", false},
        {"http:/example.com", false},
    };
    for (const Case& c : cases) {
        // A new log capture and a new device for each link keep the counts below to that link
        // alone.
        LogCapture log;
        Device device;
        std::vector<std::string> opened;
        device.set_url_opener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        EXPECT_EQ(device.open_url(c.url), c.accepted) << c.url;
        EXPECT_EQ(opened.size(), c.accepted ? 1u : 0u) << c.url;
        if (c.accepted) {
            // The opener gets the text as it was given; an upper-case scheme is not rewritten.
            EXPECT_EQ(opened[0], c.url);
            EXPECT_TRUE(log.warnings.empty()) << c.url;
        } else {
            ASSERT_EQ(log.warnings.size(), 1u) << c.url;
            EXPECT_EQ(log.warnings[0].find('\n'), std::string::npos);  // one line, even for "\n" in the URL
            // The empty link has no text to look for in the warning. For the others, eight
            // characters stop short of the control characters in these cases, so the check does
            // not depend on how the log shows them.
            if (*c.url) {
                EXPECT_NE(log.warnings[0].find(std::string(c.url).substr(0, 8)), std::string::npos) << c.url;
            }
        }
    }
}

TEST(Device, EventsReachTheSink) {
    Device device;
    std::vector<std::string> events;
    device.set_event_sink([&](std::string_view event, std::string_view details) {
        events.push_back(std::string(event) + "|" + std::string(details));
    });
    device.vibrate();
    device.vibrate();
    EXPECT_TRUE(device.open_url("https://example.com/more"));  // no opener: recorded only
    {
        // The refusal's expected warning is caught here, and the refused link must be absent from
        // the events below.
        LogCapture log;
        EXPECT_FALSE(device.open_url("file:///etc/passwd"));
    }
    std::vector<bool> screen_saver_off;
    // Installing the control calls it at once with the current state, so the record begins with
    // false before the change to true.
    device.set_sleep_control([&](bool never_sleep) { screen_saver_off.push_back(never_sleep); });
    device.set_never_sleep(true);
    EXPECT_TRUE(device.never_sleep());
    EXPECT_FALSE(device.quit_requested());
    // Quitting only sets a flag that can be read afterwards; the call returns and the test goes
    // on.
    device.quit();
    EXPECT_TRUE(device.quit_requested());
    EXPECT_EQ(device.vibrations(), 2);
    EXPECT_EQ(screen_saver_off, (std::vector<bool>{false, true}));  // told the state at once, then each change
    EXPECT_EQ(events, (std::vector<std::string>{"vibrate|", "vibrate|", "open_url|https://example.com/more",
                                                "never_sleep|on", "quit|"}));
}

TEST(Device, OpenerFailureIsReported) {
    LogCapture log;
    Device device;
    // The link itself is acceptable, so both the false result and the single warning come from the
    // opener's failure.
    device.set_url_opener([](const std::string&) { return false; });
    EXPECT_FALSE(device.open_url("https://example.com"));
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST(Device, PlatformAndIdentifier) {
    Device device;
    EXPECT_EQ(device.platform(), Platform::other);
    device.set_platform(Platform::android);
    EXPECT_STREQ(platform_name(device.platform()), "android");
    // Each platform must survive the trip to its name and back, so a new value needs an entry in
    // both directions.
    for (Platform p : {Platform::android, Platform::ios, Platform::other}) {
        EXPECT_EQ(platform_from_name(platform_name(p)), p);
    }
    EXPECT_EQ(platform_from_name("iOS"), Platform::ios);
    // An unknown name gives no value, which keeps it apart from Platform::other.
    EXPECT_EQ(platform_from_name("windows"), std::nullopt);
    device.set_identifier("com.studio.snowplow");
    EXPECT_EQ(device.identifier(), "com.studio.snowplow");
}
