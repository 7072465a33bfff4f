#include "platform/core/class_registry.h"

#include <algorithm>
#include <cassert>

#include "platform/core/names.h"

namespace engine {

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::add(std::string name, Factory factory) {
    assert(!find(name) && "component class registered twice");
    entries_.push_back({std::move(name), std::move(factory)});
}

const ClassRegistry::Entry* ClassRegistry::find(std::string_view name) const {
    // Scenes create hundreds of components by name from well over a hundred classes.
    for (const Entry& e : entries_)
        if (same_name(e.name, name)) return &e;
    return nullptr;
}

bool ClassRegistry::has(std::string_view name) const { return find(name) != nullptr; }

std::unique_ptr<Component> ClassRegistry::create(std::string_view name) const {
    const Entry* e = find(name);
    return e ? e->factory() : nullptr;
}

std::vector<std::string> ClassRegistry::names() const {
    std::vector<std::string> out;
    for (const Entry& e : entries_) out.push_back(e.name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
