// Any bytes as a scenario script.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    app::Scenario scenario;
    std::string error;
    // A script that is turned down must come with a reason, so a refusal with an empty error
    // aborts.
    if (!app::parse_scenario(text, "fuzz.scn", scenario, error) && error.empty()) std::abort();
    return 0;
}
