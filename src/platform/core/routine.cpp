#include "platform/core/routine.h"

#include <new>
#include <vector>

namespace engine {

namespace {

constexpr std::size_t kGranule = 64;     // bytes; frames are rounded up to this
constexpr std::size_t kClasses = 32;     // so frames up to 2 KiB are pooled

// Everything runs on the main thread; the lists only ever grow to the most
// frames alive at once of each size.
std::vector<void*>& free_list(std::size_t size_class) {
    // Never destroyed: a frame may be released while the program exits, after
    // static destructors ran, and frames kept here stay reachable for the
    // leak checker.
    static auto* lists = new std::vector<void*>[kClasses];
    return lists[size_class];
}

std::size_t size_class_of(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* routine_frame_allocate(std::size_t size) {
    const std::size_t c = size_class_of(size);
    if (c >= kClasses) return ::operator new(size);
    std::vector<void*>& list = free_list(c);
    if (list.empty()) return ::operator new((c + 1) * kGranule);
    void* frame = list.back();
    list.pop_back();
    return frame;
}

void routine_frame_release(void* frame, std::size_t size) noexcept {
    const std::size_t c = size_class_of(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    std::vector<void*>& list = free_list(c);
    try {
        list.push_back(frame);
    } catch (...) {
        ::operator delete(frame);  // out of memory for the list itself: give the frame back
    }
}

}  // namespace engine
