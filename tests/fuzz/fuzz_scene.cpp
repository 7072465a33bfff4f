// Any bytes as a scene of the shipped game, whose prefabs it may use; what
// loads is run for a few frames and then unloaded.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/core/scene_manager.h"
#include "platform/core/world.h"

namespace {

std::shared_ptr<engine::Content> shipped_content() {
    static std::shared_ptr<engine::Content> content = [] {
        engine::Log::set_echo(false);
        auto c = std::make_shared<engine::Content>();
        std::string error;
        c->open(std::string(SNOWPLOW_CONTENT_DIR) + "/snow", error);
        return c;
    }();
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::World world;
    world.scenes().set_content(shipped_content());
    if (world.scenes().load_text(text, "fuzz.json")) {
        for (int i = 0; i < 3; ++i) world.frame(1.0f / 60);
    }
    return 0;
}
