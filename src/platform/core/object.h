#pragma once
// Scene objects and components are reached through weak handles: each keeps a
// small shared anchor that is cleared when it dies, so a handle to a destroyed
// object reads as empty instead of dangling.
#include <cstdint>
#include <memory>

namespace engine {

struct Anchor {
    void* target = nullptr;
};

class Object {
public:
    Object() : anchor_(std::make_shared<Anchor>(Anchor{this})) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { anchor_->target = nullptr; }

    const std::shared_ptr<Anchor>& anchor() const { return anchor_; }
    uint64_t instance_id() const { return reinterpret_cast<uintptr_t>(anchor_.get()); }

private:
    std::shared_ptr<Anchor> anchor_;
};

}  // namespace engine
