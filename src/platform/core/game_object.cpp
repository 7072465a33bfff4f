/*
 * Keeps an object's name, tag, activity and place in the tree in step with the world that indexes
 * it. Renaming and retagging take the object out of the index, change the text and put it back, in
 * that order. Activity flows downwards: an object stores its own flag and that flag combined with
 * its parent's result, and a change descends only where the combined result flips. Reparenting
 * edits the child or root lists first, then the transform, and recomputes activity last.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::set_name(std::string name) {
    if (name == name_) return;
    // The world is handed only the object, not the old name, so this must come before name_ is
    // overwritten.
    world_.index_name(*this, false);
    name_ = std::move(name);
    world_.index_name(*this, true);
}

void GameObject::set_tag(std::string tag) {
    if (tag == tag_) return;
    world_.index_tag(*this, false);
    tag_ = std::move(tag);
    world_.index_tag(*this, true);
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    // A root has no parent to hold it back, so it counts as being under an active one.
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

void GameObject::refresh_active(bool parent_active) {
    const bool now = active_self_ && parent_active;
    // An unchanged result cannot alter any descendant, so the walk stops. Enabling a child of an
    // inactive parent changes only active_self_ and notifies nobody.
    if (now == active_in_hierarchy_) return;
    active_in_hierarchy_ = now;
    // Parents enable before children; children disable before parents.
    if (now) world_.object_activity_changed(*this);
    for (GameObject* c : children_) c->refresh_active(now);
    if (!now) world_.object_activity_changed(*this);
}

void GameObject::set_parent(GameObject* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a loop
    // Read before parent_ changes: the same local values would give another world pose under the
    // new parent.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const Vec3 scale = transform_.lossy_scale();
    if (parent_) std::erase(parent_->children_, this);
    else std::erase(world_.roots_, this);
    ++world_.hierarchy_version_;
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        scene_handle_ = parent_->scene_handle_;
    } else {
        world_.roots_.push_back(this);
    }
    transform_.changed();  // the parent above changed
    if (keep_world) {
        transform_.set_position(pos);
        transform_.set_rotation(rot);
        const Vec3 ps = parent_ ? parent_->transform_.lossy_scale() : Vec3(1);
        transform_.set_local_scale(scale / glm::max(ps, Vec3(1e-6f)));
    }
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

GameObject* GameObject::find_child(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        // On the last part slash is npos and substr takes the whole rest, so "A/B" yields "A",
        // then "B". An empty path skips the loop and returns this object.
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (GameObject* c : at->children_)
            if (c->name_ == part && !c->doomed_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

GameObject& GameObject::root() {
    GameObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Component* GameObject::get_component(std::string_view class_name) const {
    for (auto& c : components_)
        if (!c->doomed_ && c->class_name() == class_name) return c.get();
    return nullptr;
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    // Taken before the move, which leaves c null. Registration comes last, when the component
    // already has its owner and its place in the list.
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_.register_component(ref);
    return ref;
}

}  // namespace engine
