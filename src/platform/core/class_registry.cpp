/*
 * Maps class names to factories that build components and, where given, to functions that rebuild
 * one in place; add fills both maps and the other calls only read them.
 */
#include "platform/core/class_registry.h"

#include <algorithm>
#include <cassert>


namespace engine {

ClassRegistry& ClassRegistry::instance() {
    // Built on the first call, so registrations made by static initialisers find it ready in
    // whatever order they run.
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::add(std::string name, Factory factory, Renew renew) {
    assert(!find(name) && "component class registered twice");
    // Copies the name, so it must come before the line that moves it away.
    if (renew) renewers_.emplace(name, renew);
    entries_.emplace(std::move(name), std::move(factory));  // a second one never replaces the first
}

bool ClassRegistry::renew(Component& c) const {
    const auto it = renewers_.find(std::string_view(c.class_name()));
    if (it == renewers_.end()) return false;
    it->second(c);
    return true;
}

const ClassRegistry::Factory* ClassRegistry::find(std::string_view name) const {
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

bool ClassRegistry::has(std::string_view name) const { return find(name) != nullptr; }

std::unique_ptr<Component> ClassRegistry::create(std::string_view name) const {
    const Factory* factory = find(name);
    return factory ? (*factory)() : nullptr;
}

std::vector<std::string> ClassRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [name, factory] : entries_) out.push_back(name);
    // Hash order is unspecified; sorting makes the list repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
