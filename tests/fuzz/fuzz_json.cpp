// Any bytes: the reader either parses them or says where it stopped.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/json_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::JsonValue doc;
    engine::JsonError error;
    engine::JsonStats stats;
    if (engine::parse_json(text, doc, error, &stats)) {
        // Finding duplicates never costs more than a few checks per byte.
        if (stats.key_checks > static_cast<long>(size) * 16 + 16) std::abort();
    } else if (error.line < 1 || error.column < 1 || error.message.empty()) {
        std::abort();
    }
    return 0;
}
