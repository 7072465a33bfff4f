#pragma once
// Scene objects and components are reached through weak handles: each keeps a
// small shared anchor that is cleared when it dies, so a handle to a destroyed
// object reads as empty instead of dangling. An object reused from a pool
// takes a new generation of its anchor: handles to its former life read empty.
#include <cstdint>
#include <memory>

namespace engine {

struct Anchor {
    void* target = nullptr;
    uint32_t generation = 0;
};

class Object {
public:
    Object() : anchor_(take_anchor(this)) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { anchor_->target = nullptr; }

    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }
    uint64_t instance_id() const {
        return reinterpret_cast<uintptr_t>(anchor_.get()) ^ (uint64_t{anchor_->generation} << 48);
    }

    // Handles made so far read empty from now on; the object stays where it is.
    void renew_identity() { ++anchor_->generation; }
    // The next Object constructed on this thread keeps `anchor` (under a new
    // generation) instead of making one: an object rebuilt in place.
    static void reuse_next_anchor(std::shared_ptr<Anchor> anchor) { next_anchor_ = std::move(anchor); }

private:
    static std::shared_ptr<Anchor> take_anchor(Object* self) {
        if (!next_anchor_) return std::make_shared<Anchor>(Anchor{self});
        std::shared_ptr<Anchor> a = std::move(next_anchor_);
        a->target = self;
        ++a->generation;
        return a;
    }
    static inline thread_local std::shared_ptr<Anchor> next_anchor_;

    std::shared_ptr<Anchor> anchor_;
};

}  // namespace engine
