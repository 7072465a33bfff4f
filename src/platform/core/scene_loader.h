#pragma once
// Builds scene objects from scene data. Everything is checked; any error
// (unknown class or field, wrong type, a reference to nothing) is reported with
// file, line, object path and field, and nothing of the scene is kept. Values
// that load but spoil play (a position past the range of a float, whatever
// the content rules find) are warnings, logged as the scene
// loads and listed by --check-content.
#include <set>
#include <string>
#include <memory>
#include <vector>

#include "platform/core/json_doc.h"
#include "platform/core/prefab_build.h"

namespace engine {

class Component;
class Content;
class GameObject;
class World;

struct SceneError {
    std::string file;
    int line = 0;
    std::string object;  // path of the object
    std::string field;   // "Class.field" or an object key, may be empty
    std::string message;
    bool warning = false;
    std::string text() const;
};

class SceneLoader {
public:
    SceneLoader(World& world, Content* content) : world_(world), content_(content) {}

    // Creates the objects of `doc` (a scene document: {"objects": [...]}) as
    // roots marked with `scene_handle`. On success the new roots are returned
    // and their components have not woken yet (the caller ends the batch).
    bool build(const JsonValue& doc, const std::string& file, int scene_handle,
               std::vector<GameObject*>& roots, std::vector<GameObject*>& created);

    // Creates one root object from a prefab document (an object spec), marked
    // with `scene_handle`; its components have not woken yet. Null on any
    // error, with nothing kept.
    GameObject* build_prefab(const JsonValue& prefab, const std::string& file, int scene_handle,
                             std::vector<GameObject*>& created);

    // While set, build_prefab writes down its steps and the components' final
    // fields into `out`; recorded() says whether that worked (a component
    // holding a reference cannot be kept: references resolve per copy).
    void record_into(PrefabBuild* out) { record_ = out; }
    bool recorded() const { return record_ && record_ok_; }
    // A copy of a recorded prefab, as build_prefab would have made it from
    // the JSON; `created` and `components` are the caller's, reused. With
    // `reuse` (a parked copy's objects, in the order made) those objects are
    // taken back, reset and their components rebuilt, instead of new ones.
    GameObject* build_recorded(const PrefabBuild& build, int scene_handle, std::vector<GameObject*>& created,
                               std::vector<Component*>& components,
                               std::vector<std::unique_ptr<GameObject>>* reuse = nullptr);

    const std::vector<SceneError>& errors() const { return errors_; }
    const std::vector<SceneError>& warnings() const { return warnings_; }

    // Content checks: warnings are kept for the caller instead of logged,
    // and the content rules also read the files components would read later.
    void set_checking(bool on) { checking_ = on; }
    // Most objects one build may make, prefabs included (tests lower it).
    static constexpr size_t kMaxObjects = 100000;
    void set_object_limit(size_t limit) { object_limit_ = limit; }

private:
    struct Pending {
        Component* component;
        const JsonValue* spec;
        const std::string* file;  // the scene's name or one in prefab_files_, alive for the build
        GameObject* scope_root;
    };
    GameObject* build_object(const JsonValue& spec, const std::string& file, GameObject* parent,
                             GameObject* scope_root, int depth);
    bool apply_object_keys(GameObject& o, const JsonValue& spec, const std::string& file,
                           bool is_override);
    void add_components(GameObject& o, const JsonValue& list, const std::string& file,
                        GameObject* scope_root);
    void apply_overrides(GameObject& root, const JsonValue& overrides, const std::string& file,
                         GameObject* scope_root, int depth);
    bool finish(int scene_handle);  // marks, fills, and drops everything on error
    void fill(Pending& p);
    void error(const std::string& file, const JsonValue* at, const std::string& object,
               const std::string& field, const std::string& message);
    void warn(const std::string& file, const JsonValue* at, const std::string& object,
              const std::string& field, const std::string& message);
    bool count_object(const std::string& file, const JsonValue& spec, GameObject* parent);
    void run_rules();
    static void settle_active(GameObject& o);  // the hierarchy flag of `o` and below, from the active flags
    int recorded_index(const GameObject* o) const;
    void note(PrefabBuild::Step step, const GameObject& o, const std::string* text = nullptr, Vec3 v = Vec3(0),
              bool on = false);
    void record_fields();

    World& world_;
    Content* content_;
    std::vector<SceneError> errors_;
    std::vector<SceneError> warnings_;
    bool checking_ = false;
    size_t object_limit_ = kMaxObjects;
    size_t built_ = 0;
    bool over_limit_ = false;
    std::string scene_file_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> created_;
    std::vector<GameObject*> scene_roots_;
    std::vector<std::string> prefab_stack_;
    std::set<std::string> prefab_files_;
    PrefabBuild* record_ = nullptr;
    bool record_ok_ = true;
    std::vector<Component*> recorded_components_;  // in the order added
    friend class JsonFieldReader;
    friend class RuleProblems;
};

}  // namespace engine
