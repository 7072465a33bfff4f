/*
 * Reads the members of one JSON object into a component's fields. Each field call fetches its
 * member through take, which also marks it as used, then checks the type and stores the converted
 * value; an absent member leaves the field as it was, so defaults survive. Problems go to the
 * loader through fail and warn, and reading carries on with the next field. check_unknown relies
 * on the marks, so it must run after all the fields have been read. Records are read by a nested
 * reader that shares the owner and scope root, so references inside them resolve the same way.
 */
#include "platform/core/json_field_reader.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/scene_loader.h"
#include "platform/core/scene_values.h"
#include "platform/core/world.h"

namespace engine {

using namespace std::string_view_literals;
using namespace scene_values;

// The loader, spec, file name and owner are kept as references, so they must outlive the reader.
// used_ gets one flag per member of the spec, under the same index.
JsonFieldReader::JsonFieldReader(SceneLoader& loader, const JsonValue& spec, const std::string& file,
                                 GameObject& owner, GameObject* scope_root, std::string class_name)
    : loader_(loader),
      spec_(spec),
      file_(file),
      owner_(owner),
      scope_root_(scope_root),
      class_name_(std::move(class_name)),
      used_(spec.members.size(), false) {}

// Reads every element into a separate vector and moves it into v only at the end, so one bad
// element leaves the old contents whole. The error points at the element itself, not at the list.
template <class T, class F>
void JsonFieldReader::list(const char* name, std::vector<T>& v, F read, const char* what) {
    auto j = take(name);
    if (!j) return;
    if (!j->is_array()) {
        fail(j, name, std::string("expected a list of ") + what);
        return;
    }
    std::vector<T> out(j->items.size());
    for (size_t i = 0; i < j->items.size(); ++i)
        if (!read(j->items[i], out[i])) {
            fail(&j->items[i], name, std::string("expected a list of ") + what);
            return;
        }
    v = std::move(out);
}

// Reports each member that was neither read by a field, nor is a comment key, nor is named in
// `allowed`. The loop does not stop at the first, so one load shows all the misspelt names.
void JsonFieldReader::check_unknown(std::initializer_list<const char*> allowed) {
    for (size_t i = 0; i < spec_.members.size(); ++i) {
        const auto& [key, value] = spec_.members[i];
        if (used_[i] || is_comment_key(key)) continue;
        bool ok = false;
        for (const char* a : allowed) ok |= key == a;
        if (!ok) fail(&value, key, "unknown field of " + class_name_);
    }
}

void JsonFieldReader::field(const char* name, bool& v) {
    if (auto j = take(name)) {
        if (j->is_bool()) v = j->boolean;
        else fail(j, name, std::string("expected true or false, got ") + j->type_name());
    }
}

void JsonFieldReader::field(const char* name, int& v) {
    if (auto j = take(name)) {
        // The floor test accepts 3 and 3.0 but refuses 3.5, and the range test comes before the
        // cast because converting an out-of-range double to int is undefined.
        if (j->is_number() && std::floor(j->number) == j->number &&
            std::abs(j->number) < 2147483647.0)
            v = static_cast<int>(j->number);
        else if (j->is_bool()) v = j->boolean ? 1 : 0;
        else fail(j, name, "expected a whole number");
    }
}

void JsonFieldReader::field(const char* name, float& v) {
    if (auto j = take(name)) {
        if (!j->is_number()) return fail(j, name, std::string("expected a number, got ") + j->type_name());
        v = to_float(j->number);
        // The parser accepts any finite double, but 1e39 does not fit a float. The value is stored
        // all the same and only warned about.
        if (!std::isfinite(v)) warn(j, name, kNotFinite);
    }
}

void JsonFieldReader::field(const char* name, std::string& v) {
    if (auto j = take(name)) {
        if (j->is_string()) v = j->string;
        else fail(j, name, std::string("expected a string, got ") + j->type_name());
    }
}

void JsonFieldReader::field(const char* name, Vec2& v) { vec(name, &v.x, 2, "[x, y]"); }
void JsonFieldReader::field(const char* name, Vec3& v) { vec(name, &v.x, 3, "[x, y, z]"); }
void JsonFieldReader::field(const char* name, Quat& v) {
    Vec3 e(0);
    // The angles go to a temporary first, so v keeps its old rotation when the member is absent or
    // malformed.
    if (vec(name, &e.x, 3, "Euler angles [x, y, z] in degrees")) v = euler_degrees(e);
}

void JsonFieldReader::field(const char* name, Color& v) {
    if (auto j = take(name))
        if (!read_color(*j, v)) fail(j, name, "expected [r, g, b], [r, g, b, a] or \"#rrggbb\"");
}

void JsonFieldReader::field(const char* name, std::vector<int>& v) {
    list(name, v, [](const JsonValue& j, int& out) {
        if (!j.is_number() || std::floor(j.number) != j.number) return false;
        out = static_cast<int>(j.number);
        return true;
    }, "whole numbers");
}

void JsonFieldReader::field(const char* name, std::vector<float>& v) {
    list(name, v, [](const JsonValue& j, float& out) {
        if (!j.is_number()) return false;
        out = to_float(j.number);
        return true;
    }, "numbers");
    if (!all_finite(v.data(), v.size())) warn(spec_.find(name), name, kNotFinite);
}

void JsonFieldReader::field(const char* name, std::vector<std::string>& v) {
    list(name, v, [](const JsonValue& j, std::string& out) {
        if (!j.is_string()) return false;
        out = j.string;
        return true;
    }, "strings");
}

void JsonFieldReader::field(const char* name, std::vector<Vec3>& v) {
    list(name, v, [](const JsonValue& j, Vec3& out) { return read_vec(j, &out.x, 3); },
         "[x, y, z] points");
    for (const Vec3& p : v)
        if (!all_finite(&p.x, 3)) return warn(spec_.find(name), name, kNotFinite);
}

void JsonFieldReader::field(const char* name, std::vector<Color>& v) {
    list(name, v, [](const JsonValue& j, Color& out) { return read_color(j, out); },
         "colours ([r, g, b, a] or \"#rrggbb\")");
}

void JsonFieldReader::ref_field(const char* name, RefSlot& slot) {
    if (auto j = take(name)) assign_ref(*j, name, slot);
}

// An absent member returns before resize, so the existing slots stay; an empty list does resize to
// zero. Each element is labelled with its index, such as "targets[2]", and a bad one does not stop
// the rest from being assigned.
void JsonFieldReader::ref_list(const char* name, size_t, const std::function<void(size_t)>& resize,
                               const std::function<RefSlot&(size_t)>& at) {
    auto j = take(name);
    if (!j) return;
    if (!j->is_array()) {
        fail(j, name, "expected a list of references");
        return;
    }
    resize(j->items.size());
    for (size_t i = 0; i < j->items.size(); ++i)
        assign_ref(j->items[i], name + ("[" + std::to_string(i) + "]"), at(i));
}

void JsonFieldReader::record_list(const char* name, RecordList& records) {
    auto j = take(name);
    if (!j) return;
    if (!j->is_array()) {
        fail(j, name, "expected a list of records");
        return;
    }
    records.resize(j->items.size());
    for (size_t i = 0; i < j->items.size(); ++i) {
        const JsonValue& item = j->items[i];
        const std::string label = class_name_ + "." + name + "[" + std::to_string(i) + "]";
        if (!item.is_object()) {
            fail(&item, std::string(name) + "[" + std::to_string(i) + "]", "expected an object");
            // The record at this index stays as resize left it, and the later ones are still read.
            continue;
        }
        // The label becomes the nested reader's class name, so a fault in field "speed" of the
        // third record of "waves" in class Spawner is reported as "Spawner.waves[2].speed".
        JsonFieldReader nested(loader_, item, file_, owner_, scope_root_, label);
        // The constructor does not set self, so it has to be handed on before the record describes
        // its fields.
        nested.self = self;
        records.describe_at(i, nested);
        // Records have no extra allowed keys: whatever describe_at did not read is reported,
        // comment keys aside.
        nested.check_unknown({});
    }
}

// find_member returns members.size() for an absent key, which is told apart here before it is used
// as an index. The mark is set before any type check, so a member of the wrong type gets its own
// error and is not also called unknown.
const JsonValue* JsonFieldReader::take(const char* name) {
    const size_t at = spec_.find_member(name);
    if (at == spec_.members.size()) return nullptr;
    used_[at] = true;
    return &spec_.members[at].second;
}

// Returns true only when out was written. n may be at most 4, the size of tmp, and out must point
// at n floats in a row. Non-finite components are warned about but still copied.
bool JsonFieldReader::vec(const char* name, float* out, size_t n, const char* shape) {
    auto j = take(name);
    if (!j) return false;
    float tmp[4];
    if (!read_vec(*j, tmp, n)) {
        fail(j, name, std::string("expected ") + shape);
        return false;
    }
    if (!all_finite(tmp, n)) warn(j, name, kNotFinite);
    for (size_t i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
}

// An explicit null clears the slot, unlike an absent member, which never gets here. A plain string
// gives just the path; the object form may add a component class name and may hold no other key.
void JsonFieldReader::assign_ref(const JsonValue& j, const std::string& name, RefSlot& slot) {
    if (j.is_null()) {
        slot.clear();
        return;
    }
    std::string path, component;
    if (j.is_string()) {
        path = j.string;
    } else if (j.is_object() && j.find("object") && j.find("object")->is_string()) {
        path = j.find("object")->string;
        if (auto c = j.find("component")) {
            if (!c->is_string()) return fail(c, name, "\"component\" must be a class name");
            component = c->string;
        }
        for (const auto& [key, value] : j.members)
            if (key != "object"sv && key != "component"sv)
                return fail(&value, name, "unknown key '" + key + "' in a reference");
    } else {
        return fail(&j, name, "expected a reference: \"Path/To/Object\" or {\"object\": ..., \"component\": ...}");
    }
    GameObject* target = resolve(path);
    if (!target) return fail(&j, name, "reference '" + path + "' resolves to nothing");
    std::string why;
    // The slot has the last word on whether the target suits it, and the reason it gives in `why`
    // becomes the error message.
    if (!slot.assign(target, component, why)) fail(&j, name, why);
}

// Tries the prefixed forms first, then a bare path under the scope root, then the loader's scene
// roots, and last the world's roots whose scene handle is -1. The first match wins, so an object
// inside the prefab hides one of the same path in the scene.
GameObject* JsonFieldReader::resolve(const std::string& path) const {
    if (path == ".") return &owner_;
    if (path.rfind("./", 0) == 0) return owner_.find_child(path.substr(2));
    // "~" is the root of the prefab the component came with (or of its own tree).
    if (path == "~" || path.rfind("~/", 0) == 0) {
        GameObject* root = scope_root_ ? scope_root_ : &owner_.root();
        return path == "~" ? root : root->find_child(path.substr(2));
    }
    if (scope_root_)
        if (GameObject* o = scope_root_->find_child(path)) return o;
    // "Level/Door/Knob" splits into head "Level" and rest "Door/Knob"; with no slash the rest is
    // empty and the root itself is the target.
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
    auto below = [&](GameObject* r) { return rest.empty() ? r : r->find_child(rest); };
    // A root with the right name but without the rest of the path does not end the search, so
    // several roots may share a name.
    for (GameObject* r : loader_.scene_roots_)
        if (r->name() == head)
            if (GameObject* o = below(r)) return o;
    for (GameObject* r : loader_.world_.roots())
        if (r->scene_handle() == -1 && r->name() == head)
            if (GameObject* o = below(r)) return o;
    return nullptr;
}

void JsonFieldReader::fail(const JsonValue* at, const std::string& field_name, const std::string& message) {
    loader_.error(file_, at, owner_.path(), class_name_ + "." + field_name, message);
}

void JsonFieldReader::warn(const JsonValue* at, const std::string& field_name, const std::string& message) {
    loader_.warn(file_, at, owner_.path(), class_name_ + "." + field_name, message);
}

}  // namespace engine
