/*
 * Registers a log sink on construction and removes it on destruction, keeping the text of messages
 * at warning level or above.
 */
#pragma once
// Collects warnings written while it is alive.
#include <string>
#include <vector>

#include "platform/core/log.h"

struct LogCapture {
    std::vector<std::string> warnings;
    int sink = 0;

    LogCapture() {
        sink = engine::Log::add_sink([this](engine::LogLevel level, std::string_view message) {
            if (level >= engine::LogLevel::warning) warnings.emplace_back(message);
        });
    }
    ~LogCapture() { engine::Log::remove_sink(sink); }
    // The sink holds this object's address, and a copy would remove the same sink a second time.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};
