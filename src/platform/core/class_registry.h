#pragma once
// Component classes by name, so scene data can create them. A class registers
// itself once, next to its definition:  ENGINE_REGISTER(GamePlay_Script);
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"

namespace engine {

class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    // Rebuilds a component of the class where it stands: destroyed, then made
    // again as a fresh one (its handles keep their anchor, under a new generation).
    using Renew = void (*)(Component&);
    static ClassRegistry& instance();

    void add(std::string name, Factory factory, Renew renew = nullptr);
    bool has(std::string_view name) const;
    std::unique_ptr<Component> create(std::string_view name) const;
    std::vector<std::string> names() const;
    // False, leaving `c` alone, when its class cannot be rebuilt in place.
    bool renew(Component& c) const;
    bool renewable(std::string_view name) const { return renewers_.find(name) != renewers_.end(); }

private:
    // Looked up by a scene's string_view names without building a string.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    const Factory* find(std::string_view name) const;
    // Scenes create thousands of components by name from well over a hundred
    // classes: hashed, so a lookup does not walk every class.
    std::unordered_map<std::string, Factory, NameHash, std::equal_to<>> entries_;
    std::unordered_map<std::string, Renew, NameHash, std::equal_to<>> renewers_;
};

template <class T>
struct ClassRegistration {
    ClassRegistration() {
        ClassRegistry::instance().add(
            T::kClassName, [] { return std::make_unique<T>(); },
            [](Component& c) {
                T& old = static_cast<T&>(c);
                Object::reuse_next_anchor(old.anchor());
                std::destroy_at(&old);
                ::new (static_cast<void*>(&old)) T();
            });
    }
};

#define ENGINE_REGISTER_CAT2(a, b) a##b
#define ENGINE_REGISTER_CAT(a, b) ENGINE_REGISTER_CAT2(a, b)
#define ENGINE_REGISTER(Class) \
    static const ::engine::ClassRegistration<Class> ENGINE_REGISTER_CAT(registration_, __LINE__)

}  // namespace engine
