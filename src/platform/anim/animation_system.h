#pragma once
// Steps every enabled Animation and Animator once a frame, after the game's
// late updates and before sound, so voices and cameras of the next frame see
// the new pose. Created on first use by world().system<AnimationSystem>().
#include <vector>

#include "platform/core/system.h"

namespace engine {

class Animation;
class Animator;
struct Time;

class AnimationSystem final : public System {
public:
    explicit AnimationSystem(World& world);

    int order() const override { return 50; }  // AudioSystem is 100
    void frame_update(float dt) override;

    // Called by the components as they are enabled and disabled; safe while
    // a frame is being stepped (an event may switch objects on and off).
    void add(Animation& animation);
    void remove(Animation& animation);
    void add(Animator& animator);
    void remove(Animator& animator);

private:
    template <class T>
    static void step_all(std::vector<T*>& list, const Time& time);

    std::vector<Animation*> animations_;  // null where one left mid-frame
    std::vector<Animator*> animators_;
};

}  // namespace engine
