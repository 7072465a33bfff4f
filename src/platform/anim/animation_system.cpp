/*
 * Holds the enabled animation components in two lists and steps them once a frame, the Animation
 * list first. Components may join or leave while a list is being walked, so removal only blanks an
 * entry and the list is closed up after the walk.
 */
#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"

namespace engine {
namespace {

template <class T>
void add_once(std::vector<T*>& list, T& item) {
    // Adding a component twice would step it twice a frame and run it at double speed.
    if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void clear_entry(std::vector<T*>& list, T& item) {
    // Erasing here would shift later entries under the running loop and make it skip one.
    std::replace(list.begin(), list.end(), &item, static_cast<T*>(nullptr));
}

}  // namespace

AnimationSystem::AnimationSystem(World& world) : System(world) {
    animations_.reserve(64);
    animators_.reserve(64);
}

void AnimationSystem::add(Animation& animation) { add_once(animations_, animation); }
void AnimationSystem::remove(Animation& animation) { clear_entry(animations_, animation); }
void AnimationSystem::add(Animator& animator) { add_once(animators_, animator); }
void AnimationSystem::remove(Animator& animator) { clear_entry(animators_, animator); }

template <class T>
void AnimationSystem::step_all(std::vector<T*>& list, const Time& time) {
    // By index: an event may enable a component, which appends to the list.
    for (size_t i = 0; i < list.size(); ++i)
        if (T* item = list[i]) item->step(time);
    std::erase(list, nullptr);
}

void AnimationSystem::frame_update(float) {
    step_all(animations_, world().time());
    step_all(animators_, world().time());
}

}  // namespace engine
