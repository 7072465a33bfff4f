#pragma once
// A scene object: name, tag, active flag, transform, components and children.
// Objects are owned by the world; create and destroy them through it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace engine {

class World;

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    void set_name(std::string name);
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag);
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    // Keeps the world position, rotation and scale unless told otherwise.
    void set_parent(GameObject* parent, bool keep_world = true);
    size_t child_count() const { return children_.size(); }
    GameObject& child(size_t i) const { return *children_.at(i); }
    const std::vector<GameObject*>& children() const { return children_; }
    // A direct child by name, or a path "A/B" below this object.
    GameObject* find_child(std::string_view path) const;
    GameObject& root();
    // "Root/Child/Leaf", for messages.
    std::string path() const;

    // The component is created now; awake and on_enable run at once when the
    // object is active in the hierarchy.
    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    Component& add_component(std::unique_ptr<Component> c) { return attach(std::move(c)); }

    template <class T>
    T* get_component() const {
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get()); p && !c->marked_for_destruction()) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const {
        if (!include_inactive && !active_in_hierarchy_) return nullptr;
        if (auto p = get_component<T>()) return p;
        for (GameObject* ch : children_)
            if (auto p = ch->get_component_in_children<T>(include_inactive)) return p;
        return nullptr;
    }
    template <class T>
    T* get_component_in_parent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto p = o->get_component<T>()) return p;
        return nullptr;
    }
    Component* get_component(std::string_view class_name) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Index of the scene this object came with; -1 once it survives scene loads.
    int scene_handle() const { return scene_handle_; }
    bool marked_for_destruction() const { return doomed_; }

private:
    friend class World;
    friend class Transform;
    friend class SceneLoader;
    Component& attach(std::unique_ptr<Component> c);
    void refresh_active(bool parent_active);

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool doomed_ = false;
    bool going_ = false;  // leaving in the world's current round of destruction
    int scene_handle_ = 0;
    // A pooled prefab's copy (its root): parked for reuse when destroyed.
    const void* pool_key_ = nullptr;
    int park_slot_ = -1;  // while being parked
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
