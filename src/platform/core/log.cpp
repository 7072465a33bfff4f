/*
 * Passes each written line to stderr, if the echo settings allow it, and then to the registered
 * sinks. The static methods share one function-local state, which is built on first use, so
 * logging also works from another static's constructor.
 */
#include "platform/core/log.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    LogLevel echo_level = LogLevel::warning;
    bool echo = true;
    std::string echo_prefix;
    int next_id = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

const char* log_level_name(LogLevel level) {
    switch (level) {
        case LogLevel::debug: return "debug";
        case LogLevel::info: return "info";
        case LogLevel::warning: return "warning";
        case LogLevel::error: return "error";
    }
    return "?";
}

void Log::write(LogLevel level, std::string_view message) {
    LogState& s = state();
    // These settings gate stderr only: at the default level an info line is not printed but still
    // reaches the sinks.
    if (s.echo && level >= s.echo_level) {
        std::fprintf(stderr, "%s%s: %.*s\n", s.echo_prefix.c_str(), log_level_name(level),
                     static_cast<int>(message.size()), message.data());
    }
    for (auto& [id, sink] : s.sinks) sink(level, message);
}

void Log::set_echo_level(LogLevel level) { state().echo_level = level; }
void Log::set_echo(bool on) { state().echo = on; }
void Log::set_echo_prefix(std::string prefix) { state().echo_prefix = std::move(prefix); }

int Log::add_sink(Sink sink) {
    LogState& s = state();
    s.sinks.emplace_back(s.next_id, std::move(sink));
    // Ids count up from 1, so a removed sink's id does not come round again.
    return s.next_id++;
}

void Log::remove_sink(int id) {
    auto& sinks = state().sinks;
    std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

}  // namespace engine
