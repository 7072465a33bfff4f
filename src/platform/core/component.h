#pragma once
// A component lives on one scene object; the engine calls its lifecycle hooks.
#include <string>

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace engine {

class GameObject;
class Transform;
class World;

// Inside a component class body: names the class for scene data and logs.
#define ENGINE_COMPONENT(Class)                                         \
public:                                                                 \
    static constexpr const char* kClassName = #Class;                   \
    const char* class_name() const override { return kClassName; }      \
                                                                        \
private:

class Component : public Object {
public:
    ~Component() override = default;

    virtual const char* class_name() const = 0;
    // Public fields, bound methods and routines, by name; call the base first.
    virtual void describe(Fields& f);

    GameObject& game_object() const { return *object_; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool is_active_and_enabled() const;

    // Lifecycle hooks (see the engine's frame order).
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void on_disable() {}
    virtual void start() {}
    virtual void on_destroy() {}

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    bool marked_for_destruction() const { return doomed_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // on_enable called, on_disable not yet
    bool doomed_ = false;
    bool gone_ = false;  // leaving in the world's current round of destruction
};

}  // namespace engine
