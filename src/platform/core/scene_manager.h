#pragma once
// Loads scenes by name or build index. A load asked for during a frame is
// carried out at the end of it; the objects of the old scene go, the ones
// marked to survive stay, then every behaviour hears which scene loaded.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/scene_loader.h"

namespace engine {

class World;

class SceneManager {
public:
    explicit SceneManager(World& world);

    void set_content(std::shared_ptr<Content> content);
    Content* content() const { return content_.get(); }

    // Deferred to the end of the frame. False (and one log line) when the
    // scene is not in the build.
    bool load(std::string_view name);
    bool load(int build_index);
    // Loads at once; false with the errors logged when the scene cannot load,
    // in which case the current scene stays.
    bool load_now(std::string_view name);
    // Loads scene data given as text at once (tests and tools).
    bool load_text(std::string_view json, const std::string& label, const std::string& name = "Test",
                   int build_index = -1);
    // A new root object built from the prefab of that name, at the pose the
    // prefab stores, belonging to the active scene (it goes with it). Null,
    // with the errors logged, when the prefab cannot be built.
    GameObject* instantiate(std::string_view prefab);
    // The same, for copies made and removed over and over (traffic): one
    // destroyed is parked whole, and the next copy of the prefab takes it
    // back, reset to what a new copy has, instead of allocating new objects.
    GameObject* instantiate_pooled(std::string_view prefab);
    // Every error of one scene file, without keeping anything (content checks).
    std::vector<SceneError> check(std::string_view name);

    const std::string& active_name() const { return active_name_; }
    int active_index() const { return active_index_; }
    bool has_pending() const { return pending_.has_value(); }
    void carry_out_pending_load();

    using Listener = std::function<void(int build_index, const std::string& name)>;
    void add_loaded_listener(Listener l) { listeners_.push_back(std::move(l)); }

private:
    GameObject* make(std::string_view prefab, bool pooled);
    bool build_and_switch(const JsonValue& doc, const std::string& file, const std::string& name,
                          int build_index);
    World& world_;
    std::shared_ptr<Content> content_;
    std::optional<std::string> pending_;
    std::string active_name_;
    int active_index_ = -1;
    int next_handle_ = 1;
    int active_handle_ = 0;  // of the scene loaded last
    std::vector<Listener> listeners_;
    std::vector<GameObject*> spawned_;  // instantiate's, reused
    std::vector<Component*> spawned_components_;
    bool spawning_ = false;  // inside a replayed copy's end of batch
};

}  // namespace engine
