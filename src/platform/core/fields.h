#pragma once
// Fields: the one list of a component's public fields, bound methods and
// named routines. describe(Fields&) is visited by the scene loader (to fill
// fields from data), by scenarios (to set and read them) and by messages and
// buttons (to call methods by name).
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/value.h"

namespace engine {

class Component;
class GameObject;
class Routine;

// What the visitor sees of a Ref<T> field: enough to assign it from a resolved
// scene object and to read it back.
class RefSlot {
public:
    virtual ~RefSlot() = default;
    // Assigns `object` (or its component of `component_class`, or of the
    // field's type when empty). Returns false with a reason when it does not fit.
    virtual bool assign(GameObject* object, std::string_view component_class, std::string& why) = 0;
    virtual GameObject* target_object() const = 0;
    virtual void clear() = 0;
};

// A list of plain records (each with its own describe) in scene data.
class RecordList {
public:
    virtual ~RecordList() = default;
    virtual size_t size() const = 0;
    virtual void resize(size_t n) = 0;
    virtual void describe_at(size_t i, class Fields& f) = 0;
};

using MethodInvoker = std::function<void(Component&, const Value&)>;

class Fields {
public:
    virtual ~Fields() = default;

    virtual void field(const char* name, bool& v) = 0;
    virtual void field(const char* name, int& v) = 0;
    virtual void field(const char* name, float& v) = 0;
    virtual void field(const char* name, std::string& v) = 0;
    virtual void field(const char* name, Vec2& v) = 0;
    virtual void field(const char* name, Vec3& v) = 0;
    virtual void field(const char* name, Quat& v) = 0;  // written as Euler degrees
    virtual void field(const char* name, Color& v) = 0;
    virtual void field(const char* name, std::vector<int>& v) = 0;
    virtual void field(const char* name, std::vector<float>& v) = 0;
    virtual void field(const char* name, std::vector<std::string>& v) = 0;
    virtual void field(const char* name, std::vector<Vec3>& v) = 0;
    // Visitors that do not know colour lists see them as r g b a quadruples.
    virtual void field(const char* name, std::vector<Color>& v);
    virtual void ref_field(const char* name, RefSlot& slot) = 0;
    virtual void ref_list(const char* name, size_t count, const std::function<void(size_t)>& resize,
                          const std::function<RefSlot&(size_t)>& at) = 0;
    virtual void record_list(const char* name, RecordList& list) = 0;
    // Bound methods take no argument or one (bool, int, float, string, object).
    virtual void method(const char* name, MethodInvoker invoke) { (void)name, (void)invoke; }
    virtual bool wants_method(const char* name) const { (void)name; return false; }
    // Named routines take no argument or one, like bound methods.
    using RoutineMaker = std::function<Routine(Component&, const Value&)>;
    virtual void routine(const char* name, RoutineMaker make) { (void)name, (void)make; }
    virtual bool wants_routine(const char* name) const { (void)name; return false; }

    // The component being described (set by whoever visits).
    Component* self = nullptr;

    template <class T>
    void field(const char* name, Ref<T>& r);
    template <class T>
    void field(const char* name, std::vector<Ref<T>>& list);
    template <class R>
        requires requires(R r, Fields& f) { r.describe(f); }
    void field(const char* name, std::vector<R>& records);
    template <class E>
        requires std::is_enum_v<E>
    void field(const char* name, E& e) {
        int v = static_cast<int>(e);
        field(name, v);
        e = static_cast<E>(v);
    }

    template <class C>
    void method(const char* name, void (C::*fn)());
    template <class C, class A>
    void method(const char* name, void (C::*fn)(A));
    template <class C>
    void routine(const char* name, Routine (C::*fn)());
    template <class C, class A>
    void routine(const char* name, Routine (C::*fn)(A));
};

// ---- templates --------------------------------------------------------------

namespace detail {

bool assign_ref_target(Object*& out, GameObject* object, std::string_view component_class,
                       bool (*accepts)(Object*), bool wants_object, std::string& why);
GameObject* object_of(Object* target, bool is_object);

template <class T>
class RefSlotImpl final : public RefSlot {
public:
    explicit RefSlotImpl(Ref<T>& r) : ref_(r) {}
    bool assign(GameObject* object, std::string_view component_class, std::string& why) override {
        Object* out = nullptr;
        if (!assign_ref_target(out, object, component_class,
                               [](Object* o) { return dynamic_cast<T*>(o) != nullptr; },
                               std::is_same_v<T, GameObject>, why))
            return false;
        ref_.reset(out ? dynamic_cast<T*>(out) : nullptr);
        return true;
    }
    GameObject* target_object() const override {
        return object_of(ref_.get(), std::is_same_v<T, GameObject>);
    }
    void clear() override { ref_.reset(); }

private:
    Ref<T>& ref_;
};

template <class A>
A arg_from_value(const Value& v) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return value_as_bool(v);
    else if constexpr (std::is_same_v<D, int>) return value_as_int(v);
    else if constexpr (std::is_same_v<D, float>) return value_as_float(v);
    else if constexpr (std::is_same_v<D, std::string>) return value_as_string(v);
    else if constexpr (std::is_same_v<D, GameObject*>) {
        auto o = std::get_if<GameObject*>(&v);
        return o ? *o : nullptr;
    } else static_assert(sizeof(D) == 0, "unsupported method argument type");
}

}  // namespace detail

template <class T>
void Fields::field(const char* name, Ref<T>& r) {
    r.bind(name, self);
    detail::RefSlotImpl<T> slot(r);
    ref_field(name, slot);
}

template <class T>
void Fields::field(const char* name, std::vector<Ref<T>>& list) {
    for (auto& r : list) r.bind(name, self);
    std::vector<detail::RefSlotImpl<T>> slots;
    ref_list(
        name, list.size(),
        [&](size_t n) {
            list.resize(n);
            for (auto& r : list) r.bind(name, self);
        },
        [&](size_t i) -> RefSlot& {
            slots.clear();
            slots.emplace_back(list[i]);
            return slots.back();
        });
}

template <class R>
    requires requires(R r, Fields& f) { r.describe(f); }
void Fields::field(const char* name, std::vector<R>& records) {
    struct List final : RecordList {
        std::vector<R>& v;
        explicit List(std::vector<R>& r) : v(r) {}
        size_t size() const override { return v.size(); }
        void resize(size_t n) override { v.resize(n); }
        void describe_at(size_t i, Fields& f) override { v[i].describe(f); }
    } list(records);
    record_list(name, list);
}

template <class C>
void Fields::method(const char* name, void (C::*fn)()) {
    if (!wants_method(name)) return;
    method(name, MethodInvoker([fn](Component& c, const Value&) { (static_cast<C&>(c).*fn)(); }));
}

template <class C, class A>
void Fields::method(const char* name, void (C::*fn)(A)) {
    if (!wants_method(name)) return;
    method(name, MethodInvoker([fn](Component& c, const Value& v) {
               (static_cast<C&>(c).*fn)(detail::arg_from_value<A>(v));
           }));
}

template <class C>
void Fields::routine(const char* name, Routine (C::*fn)()) {
    if (!wants_routine(name)) return;
    routine(name, RoutineMaker([fn](Component& c, const Value&) { return (static_cast<C&>(c).*fn)(); }));
}

template <class C, class A>
void Fields::routine(const char* name, Routine (C::*fn)(A)) {
    if (!wants_routine(name)) return;
    routine(name, RoutineMaker([fn](Component& c, const Value& v) {
                return (static_cast<C&>(c).*fn)(detail::arg_from_value<A>(v));
            }));
}

// A visitor that ignores everything: a base for visitors that want one kind.
class FieldsIgnoring : public Fields {
public:
    void field(const char*, bool&) override {}
    void field(const char*, int&) override {}
    void field(const char*, float&) override {}
    void field(const char*, std::string&) override {}
    void field(const char*, Vec2&) override {}
    void field(const char*, Vec3&) override {}
    void field(const char*, Quat&) override {}
    void field(const char*, Color&) override {}
    void field(const char*, std::vector<int>&) override {}
    void field(const char*, std::vector<float>&) override {}
    void field(const char*, std::vector<std::string>&) override {}
    void field(const char*, std::vector<Vec3>&) override {}
    void ref_field(const char*, RefSlot&) override {}
    void ref_list(const char*, size_t, const std::function<void(size_t)>&,
                  const std::function<RefSlot&(size_t)>&) override {}
    void record_list(const char*, RecordList&) override {}
    using Fields::field;
    using Fields::method;
    using Fields::routine;
};

// Finds one bound method or routine by name, by describing a component.
class MemberFinder final : public FieldsIgnoring {
public:
    explicit MemberFinder(std::string_view name) : name_(name) {}
    bool wants_method(const char* n) const override { return !invoker && name_ == n; }
    void method(const char*, MethodInvoker invoke) override { invoker = std::move(invoke); }
    bool wants_routine(const char* n) const override { return !make_routine && name_ == n; }
    void routine(const char*, RoutineMaker make) override { make_routine = std::move(make); }
    using FieldsIgnoring::method;
    using FieldsIgnoring::routine;

    MethodInvoker invoker;                              // set when a method of that name is bound
    RoutineMaker make_routine;                          // set when a routine of that name is

private:
    std::string_view name_;
};

}  // namespace engine
