#pragma once
// Builds scene objects from scene data. Everything is checked; any error
// (unknown class or field, wrong type, a reference to nothing) is reported with
// file, line, object path and field, and nothing of the scene is kept.
#include <string>
#include <vector>

#include "platform/core/json_doc.h"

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

    const std::vector<SceneError>& errors() const { return errors_; }

private:
    struct Pending {
        Component* component;
        const JsonValue* spec;
        std::string file;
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

    World& world_;
    Content* content_;
    std::vector<SceneError> errors_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> created_;
    std::vector<GameObject*> scene_roots_;
    std::vector<std::string> prefab_stack_;
    friend class JsonFieldReader;
};

}  // namespace engine
