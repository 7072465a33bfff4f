#pragma once
// Ref<T>: a reference field filled from scene data. Using an empty one throws
// MissingReference, which the engine catches around every hook and routine,
// logs once naming component, field and object, and carries on.
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/core/object.h"

namespace engine {

class Component;
class GameObject;

class MissingReference : public std::runtime_error {
public:
    MissingReference(const Component* owner, const char* field);
    const Component* owner() const { return owner_; }
    const std::string& field() const { return field_; }

private:
    const Component* owner_;
    std::string field_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) { reset(p); }  // NOLINT: implicit on purpose, like a pointer
    Ref& operator=(T* p) {
        reset(p);
        return *this;
    }
    Ref(const Ref& o) : anchor_(o.anchor_), generation_(o.generation_), field_(field_or(o)), owner_(o.owner_) {}
    Ref& operator=(const Ref& o) {
        anchor_ = o.anchor_;
        generation_ = o.generation_;  // the field name stays the one this field was bound to
        if (!field_) {
            field_ = o.field_;
            owner_ = o.owner_;
        }
        return *this;
    }

    void reset(T* p = nullptr) {
        if (p) {
            anchor_ = static_cast<const Object*>(p)->anchor();
            generation_ = anchor_->generation;
        } else {
            anchor_.reset();
        }
    }
    // Null when unset or when the target was destroyed (or pooled and reused since).
    T* get() const {
        if (!anchor_ || !anchor_->target || anchor_->generation != generation_) return nullptr;
        return static_cast<T*>(static_cast<Object*>(anchor_->target));
    }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }
    bool operator==(const T* p) const { return get() == p; }

    // The loader names each reference field so that a missing one can say which.
    void bind(const char* field, const Component* owner) {
        field_ = field;
        owner_ = owner;
    }
    const char* field_name() const { return field_ ? field_ : "?"; }
    const Component* owner() const { return owner_; }

private:
    static const char* field_or(const Ref& o) { return o.field_; }
    T* checked() const {
        T* p = get();
        if (!p) throw MissingReference(owner_, field_name());
        return p;
    }

    std::shared_ptr<Anchor> anchor_;
    uint32_t generation_ = 0;
    const char* field_ = nullptr;
    const Component* owner_ = nullptr;
};

}  // namespace engine
