/*
 * Stores each distinct text of a recorded build once and hands out its index.
 */
#include "platform/core/prefab_build.h"

namespace engine {

int PrefabBuild::text(const std::string& s) {
    for (size_t i = 0; i < texts_.size(); ++i)
        if (texts_[i] == s) return static_cast<int>(i);
    texts_.push_back(s);
    return static_cast<int>(texts_.size() - 1);
}

}  // namespace engine
