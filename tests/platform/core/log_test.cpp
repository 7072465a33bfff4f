#include "platform/core/log.h"

#include <gtest/gtest.h>

// The terminal shows the program's prefix before each line it echoes; the
// sinks (run log, scenario checks) get the bare message.
TEST(Log, EchoedLinesCarryThePrefixSinksDoNot) {
    std::string sunk;
    const int sink = engine::Log::add_sink([&](engine::LogLevel, std::string_view m) { sunk = m; });
    engine::Log::set_echo_prefix("snowplow: ");
    testing::internal::CaptureStderr();
    engine::Log::warning("the plow zone has no task bar");
    engine::Log::debug("not echoed at the default level");
    const std::string echoed = testing::internal::GetCapturedStderr();
    engine::Log::set_echo_prefix("");
    engine::Log::remove_sink(sink);
    EXPECT_EQ(echoed, "snowplow: warning: the plow zone has no task bar\n");
    EXPECT_EQ(sunk, "not echoed at the default level");
}
