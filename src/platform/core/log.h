#pragma once
// The debug log: one process-wide stream of lines with a level. The console
// echo and the scenario trace are sinks on it.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { debug, info, warning, error };

const char* log_level_name(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void write(LogLevel level, std::string_view message);
    static void debug(std::string_view message) { write(LogLevel::debug, message); }
    static void info(std::string_view message) { write(LogLevel::info, message); }
    static void warning(std::string_view message) { write(LogLevel::warning, message); }
    static void error(std::string_view message) { write(LogLevel::error, message); }

    // Lines at or above this level are echoed to stderr (default: warning).
    static void set_echo_level(LogLevel level);
    static void set_echo(bool on);
    // Put before each echoed line, so a terminal shows whose line it is
    // ("snowplow: warning: ..."); empty by default.
    static void set_echo_prefix(std::string prefix);

    // Returns an id for remove_sink.
    static int add_sink(Sink sink);
    static void remove_sink(int id);
};

}  // namespace engine
