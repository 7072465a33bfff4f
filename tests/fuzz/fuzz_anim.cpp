// Any bytes as an animation clip and as an animator controller.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/anim/animation_clip.h"
#include "platform/anim/animator_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto clip = engine::AnimationClip::parse(text, &error, "fuzz.json")) {
        // A clip that loads samples anywhere without harm.
        std::vector<const engine::AnimationEvent*> events;
        for (float t : {-1.0f, 0.0f, clip->length * 0.5f, clip->length, clip->length + 1}) {
            clip->sample(t, [](const std::string&, engine::AnimProperty, const engine::AnimValue&) {});
            clip->events_between(0, t, false, events);
        }
    } else if (error.rfind("fuzz.json:", 0) != 0) {
        std::abort();  // every complaint names the file
    }
    error.clear();
    if (auto controller = engine::AnimatorController::parse(text, &error, "fuzz.json")) {
        for (int i = 0; i < 4; ++i) controller->update(0.25f);
    } else if (error.rfind("fuzz.json:", 0) != 0) {
        std::abort();
    }
    return 0;
}
