/*
 * Switches scenes and makes prefab copies for one world. load only checks and notes a request,
 * which waits for carry_out_pending_load; load_now and load_text act at once, and all of these end
 * in build_and_switch. There the new scene is built beside the old one under a fresh handle, so a
 * failed build leaves the old scene running. Prefab copies come from JSON at first and from a
 * recorded build once the content holds one, and they join the active scene through its handle.
 */
#include "platform/core/scene_manager.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

SceneManager::SceneManager(World& world) : world_(world) {}

// True means that the scene is in the build and has been noted, not that it will load without
// errors. A second request before the first is carried out replaces it.
bool SceneManager::load(std::string_view name) {
    if (!content_ || content_->build_index(name) < 0) {
        Log::error("cannot load scene '" + std::string(name) + "': it is not in the build of " +
                   (content_ ? "'" + content_->game() + "'" : std::string("this run")));
        return false;
    }
    pending_ = std::string(name);
    return true;
}

bool SceneManager::load(int build_index) {
    if (!content_ || build_index < 0 ||
        build_index >= static_cast<int>(content_->build_scenes().size())) {
        Log::error("cannot load scene with build index " + std::to_string(build_index) +
                   ": no such index in the build");
        return false;
    }
    pending_ = content_->build_scenes()[build_index];
    return true;
}

void SceneManager::carry_out_pending_load() {
    if (!pending_) return;
    // The request is taken out and cleared before loading, because objects waking in the new scene
    // may ask for another one. Clearing afterwards would lose that request.
    const std::string name = std::move(*pending_);
    pending_.reset();
    load_now(name);
}

bool SceneManager::load_now(std::string_view name) {
    if (!content_) {
        Log::error("cannot load scene '" + std::string(name) + "': no content folder");
        return false;
    }
    const int index = content_->build_index(name);
    if (index < 0) {
        Log::error("cannot load scene '" + std::string(name) + "': it is not in the build of '" +
                   content_->game() + "'");
        return false;
    }
    const std::filesystem::path file = content_->scene_path(name);
    std::string why;
    const JsonValue* doc = content_->document(file, why);
    if (!doc) {
        Log::error("cannot load scene '" + std::string(name) + "': " + why);
        return false;
    }
    return build_and_switch(*doc, file.string(), std::string(name), index);
}

// Needs no content folder and does not check the build list. `label` takes the place of the file
// name in messages.
bool SceneManager::load_text(std::string_view json, const std::string& label,
                             const std::string& name, int build_index) {
    JsonValue doc;
    JsonError err;
    if (!parse_json(json, doc, err)) {
        Log::error(label + ":" + std::to_string(err.line) + ":" + std::to_string(err.column) + ": " +
                   err.message);
        return false;
    }
    return build_and_switch(doc, label, name, build_index);
}

bool SceneManager::build_and_switch(const JsonValue& doc, const std::string& file,
                                    const std::string& name, int build_index) {
    SceneLoader loader(world_, content_.get());
    std::vector<GameObject*> roots, created;
    // The handle is used up even if the build fails, so a later scene never shares it.
    const int handle = next_handle_++;
    if (!loader.build(doc, file, handle, roots, created)) {
        Log::error("scene '" + name + "' not loaded, " + std::to_string(loader.errors().size()) +
                   " error(s):");
        for (const SceneError& e : loader.errors()) Log::error("  " + e.text());
        return false;
    }
    // The old scene goes before the new one wakes, so a singleton arriving
    // with the new scene finds the surviving instance and nothing else.
    for (GameObject* r : world_.roots())
        if (r->scene_handle() != -1 && r->scene_handle() != handle) world_.mark_doomed(*r);
    // Objects with handle -1 were passed over and live on through the switch. Those with the new
    // handle belong to the scene just built, which is already among the roots.
    world_.destroy_doomed();
    // Set before the new objects wake, so they can tell which scene they came with.
    active_name_ = name;
    active_index_ = build_index;
    active_handle_ = handle;
    world_.end_loading_batch(created);
    // The event, the world and the listeners are told after the batch has ended, when the new
    // objects have already woken and the active name and index are set.
    world_.emit("scene_load", name);
    world_.scene_loaded(build_index);
    for (auto& l : listeners_) l(build_index, name);
    return true;
}

void SceneManager::set_content(std::shared_ptr<Content> content) {
    // Must come before the assignment: the pool keys are addresses of builds, and replacing the
    // content may free them.
    world_.drop_parked();  // parked copies are keyed by the old content's prefabs
    content_ = std::move(content);
}

GameObject* SceneManager::instantiate(std::string_view prefab) { return make(prefab, false); }

GameObject* SceneManager::instantiate_pooled(std::string_view prefab) { return make(prefab, true); }

// There are three cases. A kept build is replayed; a prefab tried before without a usable record
// is built from JSON each time; otherwise it is built from JSON and recorded along the way.
GameObject* SceneManager::make(std::string_view prefab, bool pooled) {
    if (!content_) {
        Log::error("cannot create prefab '" + std::string(prefab) + "': no content folder");
        return nullptr;
    }
    // Later copies replay the first one's built form: no JSON read, no checks again.
    bool tried = false;
    if (const PrefabBuild* build = content_->prefab_build(prefab, tried)) {
        // A copy made while another wakes (from its awake or on_enable) builds into lists of its own.
        std::vector<GameObject*> nested_created;
        std::vector<Component*> nested_components;
        const bool nested = spawning_;
        std::vector<GameObject*>& created = nested ? nested_created : spawned_;
        spawning_ = true;
        SceneLoader loader(world_, content_.get());
        // A null reuse list makes new objects, so a copy that is not pooled never takes over a
        // parked one.
        GameObject* root = loader.build_recorded(*build, active_handle_, created,
                                                 nested ? nested_components : spawned_components_,
                                                 pooled ? world_.take_parked(build) : nullptr);
        if (root && pooled) world_.set_pool_key(*root, build);
        world_.end_loading_batch(created);
        // Puts back the former value, not false. A nested copy found true and leaves true, so
        // another copy made during the same outer waking still gets its own lists; only the
        // outermost call ends with false.
        spawning_ = nested;
        return root;
    }
    const std::filesystem::path file = content_->prefab_path(prefab);
    std::string why;
    const JsonValue* doc = content_->document(file, why);
    if (!doc) {
        Log::error("cannot create prefab '" + std::string(prefab) + "': " + why);
        return nullptr;
    }
    SceneLoader loader(world_, content_.get());
    // Without a build to write into, record_into gets null and nothing is recorded.
    auto build = tried ? nullptr : std::make_unique<PrefabBuild>();
    loader.record_into(build.get());
    std::vector<GameObject*> created;
    GameObject* root = loader.build_prefab(*doc, file.string(), active_handle_, created);
    if (!root) {
        Log::error("prefab '" + std::string(prefab) + "' not created, " + std::to_string(loader.errors().size()) +
                   " error(s):");
        for (const SceneError& e : loader.errors()) Log::error("  " + e.text());
        return nullptr;
    }
    // If recording did not work, for instance because a component holds a reference, null is
    // handed over in place of a build. A prefab that failed with errors returned earlier, so
    // nothing is noted for it.
    if (!tried) content_->keep_prefab_build(prefab, loader.recorded() ? std::move(build) : nullptr);
    if (pooled) {
        // The build was moved away above, so its address is asked for again. It has to be the one
        // that later copies look up as their key; without a kept build the copy gets no key.
        bool again = false;
        if (const PrefabBuild* kept = content_->prefab_build(prefab, again)) world_.set_pool_key(*root, kept);
    }
    world_.end_loading_batch(created);
    return root;
}

// Returns the errors first and then the warnings, each group sorted by file and line. Nothing is
// logged, as checking mode leaves the warnings to the caller.
std::vector<SceneError> SceneManager::check(std::string_view name) {
    std::vector<SceneError> out;
    if (!content_) return out;
    const std::filesystem::path file = content_->scene_path(name);
    std::string why;
    const JsonValue* doc = content_->document(file, why);
    if (!doc) {
        out.push_back({"", 0, "", "", why});
        return out;
    }
    // Build into a scratch world so nothing of the running game is touched.
    World scratch;
    SceneLoader loader(scratch, content_.get());
    loader.set_checking(true);
    std::vector<GameObject*> roots, created;
    const bool built = loader.build(*doc, file.string(), 1, roots, created);
    out = loader.errors();
    out.insert(out.end(), loader.warnings().begin(), loader.warnings().end());
    // After a failed build the loader has already destroyed its objects and closed the batch.
    if (!built) return out;
    for (GameObject* r : roots) scratch.mark_doomed(*r);
    // Clearing the flag by hand instead of calling end_loading_batch lets the checked objects go
    // without ever waking.
    scratch.loading_batch_ = false;
    scratch.destroy_doomed();
    return out;
}

}  // namespace engine
