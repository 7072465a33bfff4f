/*
 * Turns a parsed scene or prefab document into live objects in two phases. build_object walks the
 * specs first, creating objects and components and queuing each component's spec in pending_;
 * finish then fills the fields, runs the content rules and either keeps the whole tree or destroys
 * it. Errors are gathered in errors_ instead of ending the walk, so one load can report many of
 * them. While record_ is set, the same walk also writes its steps into a PrefabBuild, which
 * build_recorded replays without any JSON. A successful build leaves the world's loading batch
 * open for the caller to end, while a failed one closes it in finish.
 */
#include "platform/core/scene_loader.h"

#include <algorithm>
#include <map>

#include "platform/core/class_registry.h"
#include "platform/core/content.h"
#include "platform/core/content_rules.h"
#include "platform/core/field_snapshot.h"
#include "platform/core/json_field_reader.h"
#include "platform/core/log.h"
#include "platform/core/scene_values.h"
#include "platform/core/world.h"

namespace engine {

// Keys are compared as views: a length check first, no strlen or memcmp call per key.
using namespace std::string_view_literals;
using namespace scene_values;

namespace {

// The keys of an object spec that set the object itself rather than a component.
bool is_object_key(const std::string& key) {
    // apply_overrides uses this to tell object settings from component class names: a key that is
    // not listed here, nor handled by name there, is looked up as a component on the target.
    return key == "name"sv || key == "tag"sv || key == "active"sv || key == "position"sv || key == "rotation"sv ||
           key == "scale"sv;
}

}  // namespace

std::string SceneError::text() const {
    // An empty file: the message names it already.
    std::string s = file;
    if (line > 0) s += ":" + std::to_string(line);
    if (!file.empty()) s += ": ";
    if (warning) s += "warning: ";
    if (!object.empty()) s += "object '" + object + "'";
    if (!field.empty()) s += (object.empty() ? "" : ", ") + std::string("field '") + field + "'";
    if (!object.empty() || !field.empty()) s += ": ";
    return s + message;
}

void SceneLoader::error(const std::string& file, const JsonValue* at, const std::string& object,
                        const std::string& field, const std::string& message) {
    errors_.push_back({file, at ? at->line : 0, object, field, message});
}

// The last member, true, marks the entry as a warning. Warnings sit in a list of their own because
// finish fails the build on anything in errors_.
void SceneLoader::warn(const std::string& file, const JsonValue* at, const std::string& object,
                       const std::string& field, const std::string& message) {
    warnings_.push_back({file, at ? at->line : 0, object, field, message, true});
}

// `roots` and `created` are assigned only on success, so after a failure the caller's lists are as
// they were. The early return for a malformed document comes before the loading batch is opened
// and has nothing to undo.
bool SceneLoader::build(const JsonValue& doc, const std::string& file, int scene_handle,
                        std::vector<GameObject*>& roots, std::vector<GameObject*>& created) {
    errors_.clear();
    warnings_.clear();
    pending_.clear();
    created_.clear();
    scene_roots_.clear();
    built_ = 0;
    over_limit_ = false;
    scene_file_ = file;
    const JsonValue* objects = doc.find("objects");
    if (!doc.is_object() || !objects || !objects->is_array()) {
        error(file, &doc, "", "", "a scene is {\"objects\": [...]}");
        return false;
    }
    // An unknown top-level key is an error, yet the objects are still built, so that their
    // problems are reported in the same run. finish then throws the result away.
    for (const auto& [key, value] : doc.members)
        if (key != "objects"sv && !is_comment_key(key))
            error(file, &value, "", key, "unknown scene key");

    world_.begin_loading_batch();
    for (const JsonValue& spec : objects->items)
        if (GameObject* o = build_object(spec, file, nullptr, nullptr, 0)) scene_roots_.push_back(o);
    // On false, finish has already destroyed the new objects and closed the batch, so there is
    // nothing left to clean up here.
    if (!finish(scene_handle)) return false;
    roots = scene_roots_;
    created = created_;
    return true;
}

GameObject* SceneLoader::build_prefab(const JsonValue& prefab, const std::string& file, int scene_handle,
                                      std::vector<GameObject*>& created) {
    errors_.clear();
    pending_.clear();
    created_.clear();
    scene_roots_.clear();
    world_.begin_loading_batch();
    GameObject* o = build_object(prefab, file, nullptr, nullptr, 0);
    if (o) scene_roots_.push_back(o);
    // finish runs even when no object came back, because it is what closes the batch after an
    // error. A null object always comes with an entry in errors_.
    if (!finish(scene_handle) || !o) return nullptr;
    created = created_;
    return o;
}

// Filling and rules run even if the walk already found errors, so their findings join the same
// report. The verdict comes last, since both can add errors of their own.
bool SceneLoader::finish(int scene_handle) {
    for (GameObject* r : scene_roots_) {
        // scene_roots_ holds just the top objects, so an explicit stack reaches the descendants
        // and gives the same handle to the whole tree.
        std::vector<GameObject*> stack{r};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->scene_handle_ = scene_handle;
            for (GameObject* c : o->children()) stack.push_back(c);
        }
    }
    // By now all objects and components exist, so a field may refer to one that comes later in the
    // document. Queue order matters: a prefab's own spec for a component was queued before an
    // override of it, so the override has the last word on the fields it sets.
    for (Pending& p : pending_) fill(p);
    run_rules();
    // Sorted by file and then line. The sort is stable, so several warnings on one line keep the
    // order in which they were found.
    std::stable_sort(warnings_.begin(), warnings_.end(), [](const SceneError& a, const SceneError& b) {
        return a.file != b.file ? a.file < b.file : a.line < b.line;
    });
    if (!checking_)
        for (const SceneError& w : warnings_) Log::warning(w.text());
    // A build with errors is never recorded. Warnings are stored as finished text because a replay
    // has no JSON lines to take them from, and it logs them again for its copy.
    if (record_ && errors_.empty()) {
        for (const SceneError& w : warnings_) record_->add_warning(w.text());
        record_fields();
    }

    if (!errors_.empty()) {
        std::stable_sort(errors_.begin(), errors_.end(), [](const SceneError& a, const SceneError& b) {
            return a.file != b.file ? a.file < b.file : a.line < b.line;
        });
        // Nothing half-loads: the new objects go without ever waking.
        for (GameObject* o : scene_roots_) world_.mark_doomed(*o);
        world_.destroy_doomed();
        // The flag is cleared directly because end_loading_batch is the call that wakes objects,
        // and these must go without waking.
        world_.loading_batch_ = false;
        return false;
    }
    return true;
}

// Builds one object and everything below it, either from a plain spec or by expanding a prefab.
// Null means that this object was not created. A fault in one of its components or children is
// recorded and the object is still returned, so the rest gets checked as well.
GameObject* SceneLoader::build_object(const JsonValue& spec, const std::string& file,
                                      GameObject* parent, GameObject* scope_root, int depth) {
    if (!spec.is_object()) {
        error(file, &spec, parent ? parent->path() : "", "", "an object must be a JSON object");
        return nullptr;
    }
    // Roots start at depth 0, and both a child level and a step into a prefab add one. Depth 64
    // still passes and 65 is refused, which bounds the recursion.
    if (depth > 64) {
        error(file, &spec, parent ? parent->path() : "", "", "objects nest too deep");
        return nullptr;
    }
    // Once the object limit is passed the remaining specs return here without a word, so the limit
    // is reported once and not for each object left over.
    if (over_limit_) return nullptr;
    GameObject* o = nullptr;
    const JsonValue* prefab = spec.find("prefab");
    if (prefab) {
        if (!prefab->is_string()) {
            error(file, prefab, parent ? parent->path() : "", "prefab", "expected a prefab name");
            return nullptr;
        }
        const std::string& name = prefab->string;
        // The stack holds just the prefabs being expanded at this moment, so siblings may use the
        // same prefab freely. If A holds B and B holds A, the stack is A, B when A turns up again,
        // and the expansion stops there.
        for (const std::string& p : prefab_stack_)
            if (p == name) {
                error(file, prefab, parent ? parent->path() : "", "prefab",
                      "prefab '" + name + "' contains itself");
                return nullptr;
            }
        if (!content_) {
            error(file, prefab, "", "prefab", "no content folder to find prefab '" + name + "'");
            return nullptr;
        }
        // bad_resource_name gives the reason a name is refused, or an empty string. A refused name
        // never reaches the content lookup below.
        if (const std::string bad = Content::bad_resource_name(name); !bad.empty()) {
            error(file, prefab, parent ? parent->path() : "", "prefab", "prefab '" + name + "': " + bad);
            return nullptr;
        }
        std::string why;
        const Content::PrefabDocument found = content_->prefab_document(name, why);
        const JsonValue* pdoc = found.doc;
        if (!pdoc) {
            error(file, prefab, parent ? parent->path() : "", "prefab", "prefab '" + name + "': " + why);
            return nullptr;
        }
        prefab_stack_.push_back(name);
        // Marks where this prefab's queue entries begin. After it is built, entries from here on
        // that still have no scope get its root. Those of a prefab nested inside already carry
        // their own root and keep it.
        const size_t first_pending = pending_.size();
        // The components' pending fields name the file: one copy of it per build.
        const std::string& pfile_name = *prefab_files_.insert(*found.file).first;
        // Queued entries keep the address of pfile_name. That stays valid while more names are
        // inserted, since a std::set does not move its elements. The scope is passed as null on
        // purpose, to be set once the root exists.
        o = build_object(*pdoc, pfile_name, parent, nullptr, depth + 1);
        prefab_stack_.pop_back();
        if (!o) return nullptr;
        // Inside the prefab, plain reference paths are relative to its root.
        for (size_t i = first_pending; i < pending_.size(); ++i)
            if (!pending_[i].scope_root) pending_[i].scope_root = o;
        // The instance's keys are applied after the prefab's own and therefore win: a prefab at
        // [0, 1, 0] placed with position [5, 0, 0] ends at [5, 0, 0].
        apply_object_keys(*o, spec, file, true);
        // Overrides resolve their references from the prefab's root, while the components and
        // children that the instance adds further down use the scope around the instance.
        if (auto ov = spec.find("overrides")) apply_overrides(*o, *ov, file, o, depth);
    } else {
        std::string name = "GameObject";
        if (auto n = spec.find("name")) {
            if (n->is_string()) name = n->string;
            else error(file, n, parent ? parent->path() : "", "name", "expected a string");
        }
        // Counted in this branch alone. Expanding a prefab ends in a plain spec for its root, so
        // counting the instance as well would count that object twice.
        if (!count_object(file, spec, parent)) return nullptr;
        o = &world_.create_object(name, parent);
        created_.push_back(o);
        // Written out here because an object step holds the index of its parent, or -1 for a root,
        // where note() would store the object's own. Its own index is simply its place among the
        // object steps, the same as in created_.
        if (record_) {
            PrefabBuild::Op op{PrefabBuild::Step::object};
            op.object = parent ? recorded_index(parent) : -1;
            op.text = record_->text(name);
            record_->add(op);
            record_->count(op.step);
        }
        apply_object_keys(*o, spec, file, false);
    }
    if (auto comps = spec.find("components")) add_components(*o, *comps, file, scope_root);
    if (auto children = spec.find("children")) {
        if (!children->is_array()) {
            error(file, children, o->path(), "children", "expected a list of objects");
        } else {
            for (const JsonValue& c : children->items) build_object(c, file, o, scope_root, depth + 1);
        }
    }
    return o;
}

// Applies the keys that belong to the object itself and returns true if none of them added an
// error. A bad value is reported and skipped, and the other keys still take effect.
bool SceneLoader::apply_object_keys(GameObject& o, const JsonValue& spec, const std::string& file,
                                    bool is_override) {
    const size_t before = errors_.size();
    for (const auto& [key, v] : spec.members) {
        if (key == "name"sv) {
            // For a plain spec build_object has already created the object under this name and
            // reported a wrong type, so only an override has something to do here.
            if (is_override) {
                if (v.is_string()) {
                    o.set_name(v.string);
                    note(PrefabBuild::Step::name, o, &v.string);
                } else error(file, &v, o.path(), key, "expected a string");
            }
        } else if (key == "tag"sv) {
            if (v.is_string()) {
                o.set_tag(v.string);
                note(PrefabBuild::Step::tag, o, &v.string);
            } else error(file, &v, o.path(), key, "expected a string");
        } else if (key == "active"sv) {
            if (v.is_bool()) {
                o.active_self_ = v.boolean;
                note(PrefabBuild::Step::active, o, nullptr, Vec3(0), v.boolean);
            } else error(file, &v, o.path(), key, "expected true or false");
        } else if (key == "position"sv) {
            Vec3 p;
            // read_vec and all_finite get a pointer to x and a count of 3, which relies on x, y
            // and z lying next to each other in Vec3.
            if (!read_vec(v, &p.x, 3)) {
                error(file, &v, o.path(), key, "expected [x, y, z]");
                continue;
            }
            // A number too large for a float, such as 1e39 against a limit of about 3.4e38, is
            // warned of but still applied, so it does not fail the load.
            if (!all_finite(&p.x, 3)) warn(file, &v, o.path(), key, std::string(kNotFinite) + ", so the object is nowhere");
            o.transform().set_local_position(p);
            note(PrefabBuild::Step::position, o, nullptr, p);
        } else if (key == "rotation"sv) {
            Vec3 e;
            if (!read_vec(v, &e.x, 3)) {
                error(file, &v, o.path(), key, "expected Euler angles [x, y, z] in degrees");
                continue;
            }
            if (!all_finite(&e.x, 3)) warn(file, &v, o.path(), key, kNotFinite);
            o.transform().set_local_euler_angles(e);
            note(PrefabBuild::Step::euler, o, nullptr, e);
        } else if (key == "scale"sv) {
            Vec3 s;
            // A bare number scales all axes alike: 2 means the same as [2, 2, 2].
            if (v.is_number()) s = Vec3(to_float(v.number));
            else if (!read_vec(v, &s.x, 3)) {
                error(file, &v, o.path(), key, "expected a number or [x, y, z]");
                continue;
            }
            // A zero scale is fine for a bar that grows; colliders under one are warned of by their rule.
            if (!all_finite(&s.x, 3)) warn(file, &v, o.path(), key, kNotFinite);
            o.transform().set_local_scale(s);
            note(PrefabBuild::Step::scale, o, nullptr, s);
        } else if (key == "components"sv || key == "children"sv || key == "prefab"sv ||
                   key == "overrides"sv || is_comment_key(key)) {
            // handled by the caller
        } else if (!is_override || key.empty()) {
            error(file, &v, o.path(), key, "unknown object key");
        } else {
            error(file, &v, o.path(), key, "unknown object key (prefab overrides go in \"overrides\")");
        }
    }
    // Runs after the loop because "active" can stand anywhere among the keys. For a plain spec the
    // children do not exist yet and settle themselves when built; for an override they do, and the
    // call carries the change down to them.
    settle_active(o);
    // A replay writes active flags directly as well, so settling is a step of its own and happens
    // at the same point there.
    note(PrefabBuild::Step::settle, o);
    return errors_.size() == before;
}

// Works downwards only, so the parent's hierarchy flag must already be right. Under an inactive
// parent, an object whose own flag is true still gets false, and so does everything below it.
void SceneLoader::settle_active(GameObject& o) {
    // Active flags were written directly; the hierarchy flag follows.
    o.active_in_hierarchy_ = o.active_self_ && (!o.parent_ || o.parent_->active_in_hierarchy_);
    for (GameObject* c : o.children_) settle_active(*c);
}

void SceneLoader::add_components(GameObject& o, const JsonValue& list, const std::string& file,
                                 GameObject* scope_root) {
    if (!list.is_array()) {
        error(file, &list, o.path(), "components", "expected a list of components");
        return;
    }
    for (const JsonValue& spec : list.items) {
        const JsonValue* cls = spec.is_object() ? spec.find("class") : nullptr;
        if (!cls || !cls->is_string()) {
            error(file, &spec, o.path(), "components", "a component is {\"class\": \"Name\", fields...}");
            continue;
        }
        auto c = ClassRegistry::instance().create(cls->string);
        if (!c) {
            error(file, cls, o.path(), "class", "unknown component class '" + cls->string + "'");
            continue;
        }
        Component& added = o.add_component(std::move(c));
        // The entry keeps pointers to the spec and the file name, not copies, so the document and
        // the string must stay alive until finish has run.
        pending_.push_back({&added, &spec, &file, scope_root});
        if (record_) {
            // Noting the step and adding to recorded_components_ go together: the position in that
            // list is the component index a replay uses to find where the fields belong.
            note(PrefabBuild::Step::component, o, &cls->string);
            recorded_components_.push_back(&added);
        }
    }
}

// Each path names an object inside the prefab, and an empty path names its root. Of the keys below
// it, object keys are set aside, "components" and "children" add to the target, and anything else
// must be the class of a component it already has.
void SceneLoader::apply_overrides(GameObject& root, const JsonValue& overrides,
                                  const std::string& file, GameObject* scope_root, int depth) {
    if (!overrides.is_object()) {
        error(file, &overrides, root.path(), "overrides", "expected {\"Child/Path\": {...}}");
        return;
    }
    for (const auto& [path, spec] : overrides.members) {
        GameObject* target = path.empty() ? &root : root.find_child(path);
        if (!target) {
            error(file, &spec, root.path(), "overrides", "the prefab has no object '" + path + "'");
            continue;
        }
        if (!spec.is_object()) {
            error(file, &spec, target->path(), "overrides", "expected an object");
            continue;
        }
        for (const auto& [key, value] : spec.members) {
            if (is_object_key(key) || is_comment_key(key)) continue;
            if (key == "components"sv) {
                add_components(*target, value, file, scope_root);
            } else if (key == "children"sv) {
                if (value.is_array())
                    for (const JsonValue& c : value.items) build_object(c, file, target, scope_root, depth + 1);
                else error(file, &value, target->path(), key, "expected a list of objects");
            } else if (Component* c = target->get_component(key)) {
                if (!value.is_object()) {
                    error(file, &value, target->path(), key, "expected {field: value}");
                    continue;
                }
                // The component gets a second queue entry beside the one from its own spec, so
                // code walking pending_ has to expect the same component more than once.
                pending_.push_back({c, &value, &file, scope_root});
            } else {
                error(file, &value, target->path(), key,
                      "no component '" + key + "' on this object to override");
            }
        }
        // Object keys are copied into a spec of their own, because apply_object_keys would reject
        // the component names standing beside them as unknown keys.
        JsonValue keys;
        keys.type = JsonValue::Type::object;
        for (const auto& [key, value] : spec.members)
            if (is_object_key(key)) keys.members.emplace_back(key, value);
        apply_object_keys(*target, keys, file, true);
    }
}

// Searches from the back, since a step is usually noted soon after its object was made. The result
// is -1 for an object that this build did not create.
int SceneLoader::recorded_index(const GameObject* o) const {
    for (size_t i = created_.size(); i-- > 0;)
        if (created_[i] == o) return static_cast<int>(i);
    return -1;
}

// Does nothing unless recording, so callers need no check. The text goes into the build's table
// and the step keeps its index, or -1 without text.
void SceneLoader::note(PrefabBuild::Step step, const GameObject& o, const std::string* text, Vec3 v, bool on) {
    if (!record_) return;
    PrefabBuild::Op op{step, on, recorded_index(&o), text ? record_->text(*text) : -1, v};
    record_->add(op);
    record_->count(step);
}

// Each component's fields once, as they ended (overrides included), in the
// order the loader first filled them.
void SceneLoader::record_fields() {
    std::vector<Component*> done;
    for (const Pending& p : pending_) {
        // An overridden component is queued more than once. All fills are done by now, so its
        // first entry already yields the final values and later ones are skipped.
        if (std::find(done.begin(), done.end(), p.component) != done.end()) continue;
        done.push_back(p.component);
        const auto it = std::find(recorded_components_.begin(), recorded_components_.end(), p.component);
        const size_t at = record_->fields().size();
        // A component that cannot be recorded spoils only the record: recorded() turns false,
        // while the objects just built remain good.
        if (it == recorded_components_.end() || !FieldSnapshot::record(*p.component, record_->fields())) {
            record_ok_ = false;
            return;
        }
        record_->add_fill(static_cast<int>(it - recorded_components_.begin()), at);
    }
}

// Steps refer to objects and components by position in `created` and `components`, so both lists
// must grow in exactly the order of the recording. As with build_prefab, the batch is left open
// for the caller.
GameObject* SceneLoader::build_recorded(const PrefabBuild& build, int scene_handle,
                                        std::vector<GameObject*>& created, std::vector<Component*>& components,
                                        std::vector<std::unique_ptr<GameObject>>* reuse) {
    using Step = PrefabBuild::Step;
    created.clear();
    components.clear();
    world_.begin_loading_batch();
    const std::vector<std::string>& texts = build.texts();
    for (const PrefabBuild::Op& op : build.ops()) {
        if (op.step == Step::object) {
            GameObject* parent = op.object < 0 ? nullptr : created[op.object];
            // created.size() is read before the push and so is the index of the object being made:
            // the third object step takes (*reuse)[2]. The parked list must hold an object for
            // each object step.
            created.push_back(reuse ? &world_.reuse_object(std::move((*reuse)[created.size()]), texts[op.text], parent)
                                    : &world_.create_object(texts[op.text], parent));
            continue;
        }
        GameObject& o = *created[op.object];
        switch (op.step) {
            case Step::name: o.set_name(texts[op.text]); break;
            case Step::tag: o.set_tag(texts[op.text]); break;
            case Step::active: o.active_self_ = op.on; break;
            case Step::position: o.transform().set_local_position(op.v); break;
            case Step::euler: o.transform().set_local_euler_angles(op.v); break;
            case Step::scale: o.transform().set_local_scale(op.v); break;
            case Step::settle: settle_active(o); break;
            case Step::component:
                if (reuse) {
                    // Counts the components already rebuilt on this object, which gives the
                    // position of the next one among its own. If two of the five in the list
                    // belong to it, the index is 2.
                    const size_t index = static_cast<size_t>(
                        std::count_if(components.begin(), components.end(),
                                      [&](const Component* c) { return &c->game_object() == &o; }));
                    components.push_back(&world_.reuse_component(o, index));
                } else {
                    components.push_back(&o.add_component(ClassRegistry::instance().create(texts[op.text])));
                }
                break;
            case Step::object: break;
        }
    }
    if (reuse) reuse->clear();
    for (GameObject* o : created) o->scene_handle_ = scene_handle;
    // Fields are replayed after all steps, as finish does for JSON, so each component a fill names
    // already exists.
    for (const PrefabBuild::Fill& f : build.fills()) FieldSnapshot::replay(*components[f.component], build.fields(), f.at);
    for (const std::string& w : build.warnings()) Log::warning(w);
    // The root is the first object made, since a parent is always created before its children.
    return created.empty() ? nullptr : created.front();
}

// describe goes first so that the component has named its fields before the leftover keys are
// checked. "class" is exempt because add_components reads it, not the component.
void SceneLoader::fill(Pending& p) {
    Component& c = *p.component;
    JsonFieldReader reader(*this, *p.spec, *p.file, c.game_object(), p.scope_root, c.class_name());
    reader.self = &c;
    c.describe(reader);
    reader.check_unknown({"class"});
}

// Counts first and compares after: with a limit of 3 the third object passes and the fourth sets
// over_limit_, which makes build_object turn down all that follow.
bool SceneLoader::count_object(const std::string& file, const JsonValue& spec, GameObject* parent) {
    if (++built_ <= object_limit_) return true;
    over_limit_ = true;
    error(file, &spec, parent ? parent->path() : "", "",
          "building " + scene_file_ + " makes more than " + std::to_string(object_limit_) +
              " objects (prefabs included; a prefab that holds another several times multiplies fast)");
    return false;
}

// What a content rule reports, placed at the line of the field it names
// (the last spec that sets it, as overrides come after the prefab's own).
class RuleProblems final : public ContentProblems {
public:
    // `specs` must not be empty, as add() starts from its first entry. Its pointers lead into
    // pending_, which must not grow while this object is in use.
    RuleProblems(SceneLoader& loader, Component& c, std::vector<const SceneLoader::Pending*> specs)
        : loader_(loader), component_(c), specs_(std::move(specs)) {}

    void warn(std::string_view field, const std::string& message) override { add(field, message, true); }
    void error(std::string_view field, const std::string& message) override { add(field, message, false); }
    bool checking_content() const override { return loader_.checking_; }
    const Content* content() const override { return loader_.content_; }

private:
    void add(std::string_view field, const std::string& message, bool warning) {
        const SceneLoader::Pending* where = specs_.front();
        const JsonValue* at = where->spec;
        for (auto it = specs_.rbegin(); it != specs_.rend() && !field.empty(); ++it)
            if (const JsonValue* v = (*it)->spec->find(field)) {
                where = *it;
                at = v;
                break;
            }
        const std::string label = std::string(component_.class_name()) + (field.empty() ? "" : "." + std::string(field));
        if (warning) loader_.warn(*where->file, at, component_.game_object().path(), label, message);
        else loader_.error(*where->file, at, component_.game_object().path(), label, message);
    }

    SceneLoader& loader_;
    Component& component_;
    std::vector<const SceneLoader::Pending*> specs_;
};

// Gathers the specs of each component so that its rules run once, on the final values, however
// many overrides it has.
void SceneLoader::run_rules() {
    std::vector<Component*> order;
    std::map<Component*, std::vector<const Pending*>> specs;
    for (const Pending& p : pending_) {
        if (!has_content_rules(*p.component)) continue;
        auto& list = specs[p.component];
        // `order` keeps the components as they were first queued. Walking the map instead would
        // follow their addresses, which can differ from run to run.
        if (list.empty()) order.push_back(p.component);
        list.push_back(&p);
    }
    for (Component* c : order) {
        RuleProblems problems(*this, *c, specs[c]);
        run_content_rules(*c, problems);
    }
}

}  // namespace engine
