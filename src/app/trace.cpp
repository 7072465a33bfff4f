/*
 * Counts events by name and, when an output is open, writes each one as a line of JSON. Counting
 * does not depend on the output, so count() also works when open() was never called or failed.
 */
#include "app/trace.h"

namespace app {

Trace::~Trace() {
    if (out_) std::fflush(out_);
    // Standard output is flushed but not closed, since the rest of the program may still use it.
    if (owned_ && out_) std::fclose(out_);
}

bool Trace::open(const std::string& path) {
    if (path == "-") {
        out_ = stdout;
        return true;
    }
    out_ = std::fopen(path.c_str(), "w");
    owned_ = out_ != nullptr;
    return out_ != nullptr;
}

std::string json_escape(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    return out;
}

void Trace::record(long frame, double game_time, std::string_view event, std::string_view details) {
    auto it = counts_.find(event);
    // The map can be searched by string_view, so a string for the key is built only the first time
    // an event is seen.
    if (it == counts_.end()) counts_.emplace(std::string(event), 1);
    else ++it->second;
    if (!out_) return;
    std::fprintf(out_, "{\"frame\":%ld,\"time\":%.4f,\"event\":\"%s\",\"details\":\"%s\"}\n", frame,
                 game_time, json_escape(event).c_str(), json_escape(details).c_str());
}

int Trace::count(const std::string& event) const {
    auto it = counts_.find(event);
    return it == counts_.end() ? 0 : it->second;
}

}  // namespace app
