#pragma once
// Component classes by name, so scene data can create them. A class registers
// itself once, next to its definition:  ENGINE_REGISTER(GamePlay_Script);
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"

namespace engine {

class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static ClassRegistry& instance();

    void add(std::string name, Factory factory);
    bool has(std::string_view name) const;
    std::unique_ptr<Component> create(std::string_view name) const;
    std::vector<std::string> names() const;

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
};

template <class T>
struct ClassRegistration {
    ClassRegistration() {
        ClassRegistry::instance().add(T::kClassName, [] { return std::make_unique<T>(); });
    }
};

#define ENGINE_REGISTER_CAT2(a, b) a##b
#define ENGINE_REGISTER_CAT(a, b) ENGINE_REGISTER_CAT2(a, b)
#define ENGINE_REGISTER(Class) \
    static const ::engine::ClassRegistration<Class> ENGINE_REGISTER_CAT(registration_, __LINE__)

}  // namespace engine
