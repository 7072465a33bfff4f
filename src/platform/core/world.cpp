/*
 * Steps a game world frame by frame and owns its objects, components' hook lists and systems. A
 * frame takes input, then runs fixed steps, starts and updates, routines, late updates, system
 * updates and rendering, and ends with destruction and any pending scene load. Destroying is split
 * in two: destroy() marks things doomed, and destroy_doomed() later calls the last hooks, takes
 * the objects out of the shared lists and frees them or parks them for reuse. Hooks run over
 * copies of the behaviour lists, so they may create behaviours while a pass is under way. The name
 * and tag indexes, roots and child lists must stay in step with the owned objects.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cassert>

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/prefab_build.h"
#include "platform/core/scene_manager.h"

namespace engine {

World::World() : scenes_(std::make_unique<SceneManager>(*this)) {
    device_.set_event_sink([this](std::string_view event, std::string_view details) {
        emit(event, details);
    });
    // A write of key "volume" with value "3" goes out as the event "setting" with details
    // "volume=3".
    settings_.set_on_write([this](const std::string& key, const std::string& value) {
        emit("setting", key + "=" + value);
    });
}

World::~World() {
    // Routines first: their frames may hold references into objects.
    routines_.clear();
    // With pooling off, park_pooled() returns at once, so the objects doomed below are freed and
    // not parked.
    pooling_ = false;
    for (GameObject* o : all_objects_) mark_doomed(*o);
    // Runs while the systems still exist, because on_disable and on_destroy hooks may use them.
    destroy_doomed();
    drop_parked();
    // Makes the next systems_pass() rebuild its cached raw pointers, which would otherwise outlive
    // the systems freed below.
    systems_changed_ = true;
    systems_.clear();
}

// ---- objects ----------------------------------------------------------------

GameObject& World::create_object(std::string name, GameObject* parent) {
    return adopt(std::make_unique<GameObject>(*this, std::move(name)), parent);
}

// A new or renewed object joins the world under `parent` (a root when none).
GameObject& World::adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    // The reference is taken before the move into owned_, which leaves `object` empty.
    GameObject& o = *object;
    owned_.push_back(std::move(object));
    all_objects_.push_back(&o);
    if (parent) {
        o.parent_ = parent;
        parent->children_.push_back(&o);
        // A child takes its parent's scene handle and activity, so one made under an object kept
        // across loads (handle -1) is kept too.
        o.scene_handle_ = parent->scene_handle_;
        o.active_in_hierarchy_ = parent->active_in_hierarchy_;
    } else {
        roots_.push_back(&o);
    }
    index_name(o, true);
    index_tag(o, true);
    return o;
}

// The deadline is in scaled game time: a delay of 2.5 at time 10 falls due at 12.5, and never
// comes nearer while the time scale is 0. A zero or negative delay dooms the object at once, but
// its hooks still wait for destroy_doomed().
void World::destroy(GameObject& object, float delay) {
    if (delay > 0) {
        delayed_.push_back({Ref<GameObject>(&object), time_.time + delay});
        return;
    }
    mark_doomed(object);
}

// Dooms the object, its components and everything below it. The early return keeps a second call
// from walking the subtree again, and has_doomed_ is what makes end_frame() run the destruction.
void World::mark_doomed(GameObject& o) {
    if (o.doomed_) return;
    o.doomed_ = true;
    ++hierarchy_version_;
    has_doomed_ = true;
    for (auto& c : o.components_) c->doomed_ = true;
    for (GameObject* c : o.children_) mark_doomed(*c);
}

void World::destroy(Component& component) {
    component.doomed_ = true;
    has_doomed_ = true;
}

// Marks the whole tree from the root down, not just the given object, because
// destroy_scene_objects() looks at the handle of roots alone.
void World::dont_destroy_on_load(GameObject& object) {
    GameObject& root = object.root();
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->scene_handle_ = -1;
        for (GameObject* c : o->children_) stack.push_back(c);
    }
}

// Files the object under its present name, so a rename has to remove it before name_ changes and
// add it again afterwards. Either way hierarchy_version_ goes up.
void World::index_name(GameObject& o, bool add) {
    ++hierarchy_version_;
    auto& list = by_name_[o.name_];
    if (add) list.push_back(&o);
    else std::erase(list, &o);
}

void World::index_tag(GameObject& o, bool add) {
    auto& list = by_tag_[o.tag_];
    if (add) list.push_back(&o);
    else std::erase(list, &o);
}

namespace {
// "A/B/C" gives "A" with "B/C" as the rest; "A" and "A/" both leave the rest empty, so callers
// treat them as plain names.
std::string_view first_segment(std::string_view path, std::string_view& rest) {
    const size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        rest = {};
        return path;
    }
    rest = path.substr(slash + 1);
    return path.substr(0, slash);
}
}  // namespace

// Finds active objects only. A path has to start at a root, while a plain name is looked up in the
// index and may belong to an object at any depth; among several, the one indexed first wins.
GameObject* World::find(std::string_view name_or_path) const {
    std::string_view rest;
    const std::string_view head = first_segment(name_or_path, rest);
    if (!rest.empty()) {
        for (GameObject* r : roots_)
            if (r->name_ == head && !r->doomed_) {
                GameObject* o = r->find_child(rest);
                if (o && o->active_in_hierarchy()) return o;
            }
        return nullptr;
    }
    auto it = by_name_.find(std::string(head));
    if (it == by_name_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (!o->doomed_ && o->active_in_hierarchy()) return o;
    return nullptr;
}

// Unlike find(), this accepts inactive objects, and a path may start below the roots: roots are
// tried first, then every indexed object bearing the first segment's name.
GameObject* World::find_any(std::string_view name_or_path) const {
    std::string_view rest;
    const std::string_view head = first_segment(name_or_path, rest);
    auto resolve = [&](GameObject* o) { return rest.empty() ? o : o->find_child(rest); };
    for (GameObject* r : roots_)
        if (r->name_ == head && !r->doomed_)
            if (GameObject* o = resolve(r)) return o;
    auto it = by_name_.find(std::string(head));
    if (it == by_name_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (!o->doomed_)
            if (GameObject* found = resolve(o)) return found;
    return nullptr;
}

GameObject* World::find_with_tag(std::string_view tag) const {
    auto it = by_tag_.find(std::string(tag));
    if (it == by_tag_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (!o->doomed_ && o->active_in_hierarchy()) return o;
    return nullptr;
}

std::vector<GameObject*> World::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> out;
    each_with_tag(tag, [&](GameObject& o) { out.push_back(&o); });
    return out;
}

// ---- messages -----------------------------------------------------------------

const World::BoundMember& World::bound_member(Component& component, std::string_view name) {
    // Looks the member up by the component's concrete class and the name, and calls describe()
    // only the first time a pair is asked for. A name the class lacks is stored as well, with
    // nothing to call, so repeated misses stay cheap.
    const std::type_index type(typeid(component));
    for (const BoundMember& m : bound_members_)
        if (m.type == type && m.name == name) return m;
    MemberFinder finder(name);
    finder.self = &component;
    component.describe(finder);
    bound_members_.push_back({type, std::string(name), std::move(finder.invoker), std::move(finder.make_routine)});
    return bound_members_.back();
}

// Hands out one list per nesting depth, so a handler that sends a message itself does not
// overwrite the list its caller is still walking. Each call needs a matching
// release_scratch_list(), innermost first.
std::vector<Component*>& World::scratch_list() {
    if (scratch_depth_ == scratch_lists_.size()) scratch_lists_.emplace_back();
    std::vector<Component*>& list = scratch_lists_[scratch_depth_++];
    list.clear();
    return list;
}

// The result tells whether the component has a method or routine of this name, not how the call
// went. A plain method is preferred to a routine, and only a Behaviour can start a routine.
bool World::call_method(Component& component, std::string_view method, const Value& arg) {
    const BoundMember& member = bound_member(component, method);
    if (member.invoker) {
        guarded(component, member.name.c_str(), [&] { member.invoker(component, arg); });
        return true;
    }
    // A message may name a routine too: it starts, with the message's argument.
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (!member.make_routine || !behaviour) return false;
    guarded(component, member.name.c_str(),
            [&] { behaviour->start_routine(member.make_routine(component, arg), method); });
    return true;
}

// Returns how many components had the method; 0 means that nobody listened.
int World::send_message(GameObject& object, std::string_view method, const Value& arg) {
    int called = 0;
    // Copy: a handler may add components.
    std::vector<Component*>& targets = scratch_list();
    for (auto& c : object.components_)
        if (!c->doomed_) targets.push_back(c.get());
    for (Component* c : targets)
        if (call_method(*c, method, arg)) ++called;
    release_scratch_list();
    return called;
}

// ---- components -----------------------------------------------------------------

void World::register_component(Component& c) {
    // A behaviour joins every hook list at first, even for hooks it skips; run_hook() weeds those
    // entries out after the next pass.
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        behaviours_.push_back(b);
        for (auto& users : hook_users_) users.push_back(b);
    }
    // During a loading batch nothing wakes here; end_loading_batch() does it once all the objects
    // exist.
    if (!loading_batch_) activate_component(c);
}

// Brings a component as far towards running as its state allows: awake once in its life, then
// on_enable each time it goes live. Calling it again on a live component does nothing.
void World::activate_component(Component& c) {
    if (c.doomed_ || !c.object_->active_in_hierarchy()) return;
    if (!c.awoken_) {
        // Set before the call, so that an awake() which toggles its own object does not get woken
        // a second time.
        c.awoken_ = true;
        guarded(c, "awake", [&] { c.awake(); });
        // awake() may have destroyed or deactivated its own object, and then on_enable must not
        // follow.
        if (c.doomed_ || !c.object_->active_in_hierarchy()) return;
    }
    if (c.enabled_ && !c.live_) {
        c.live_ = true;
        guarded(c, "on_enable", [&] { c.on_enable(); });
        // start() is left to run_updates(). A component switched off and on before then is queued
        // twice, and the started_ check there drops the second entry.
        if (!c.started_) pending_start_.push_back(&c);
    }
}

// Only a live component hears on_disable, which keeps it paired with an earlier on_enable.
void World::deactivate_component(Component& c) {
    if (!c.live_) return;
    c.live_ = false;
    guarded(c, "on_disable", [&] { c.on_disable(); });
}

// Expects active_in_hierarchy_ to hold the new state already. The components are copied first
// because their hooks may add others.
void World::object_activity_changed(GameObject& o) {
    if (loading_batch_) return;
    std::vector<Component*>& list = scratch_list();
    for (auto& c : o.components_) list.push_back(c.get());
    for (Component* c : list) {
        // Read again for each component, so if a hook flips the object's activity midway, the
        // remaining components follow the newer state.
        if (o.active_in_hierarchy_) {
            activate_component(*c);
        } else {
            deactivate_component(*c);
            // Deactivating the object ends its routines, even those of a component that was not
            // live; deactivate_component() alone leaves them running.
            if (auto* b = dynamic_cast<Behaviour*>(c)) stop_routines(*b);
        }
    }
    release_scratch_list();
}

// A flag and not a count, so batches do not nest: the first end_loading_batch() closes them all.
void World::begin_loading_batch() { loading_batch_ = true; }

void World::end_loading_batch(const std::vector<GameObject*>& created) {
    // Cleared before any hook runs, so components that an awake() adds are activated straight away
    // and not left waiting.
    loading_batch_ = false;
    // Awake every component of the new objects first, then enable them, so a
    // behaviour's on_enable can rely on its neighbours having woken.
    for (GameObject* o : created) {
        // Components of an inactive object stay unwoken until object_activity_changed() finds it
        // active.
        if (!o->active_in_hierarchy_) continue;
        for (auto& c : o->components_)
            if (!c->awoken_ && !c->doomed_) {
                c->awoken_ = true;
                guarded(*c, "awake", [&] { c->awake(); });
            }
    }
    // The components woken above have awoken_ set, so activate_component() goes straight on to
    // enabling them.
    for (GameObject* o : created)
        if (o->active_in_hierarchy_)
            for (auto& c : o->components_) activate_component(*c);
}

// Logs a given text once per component, so an update() that throws the same error every frame does
// not flood the log. The hook is not part of the comparison: the same text from another hook stays
// silent too.
void World::report_error(const Component& component, const char* hook, const std::exception& e) {
    std::string what = e.what();
    for (auto& [c, w] : reported_)
        if (c == &component && w == what) return;  // said once already
    reported_.emplace_back(&component, what);
    const GameObject* o = component.object_;
    Log::error(std::string(component.class_name()) + " on '" + (o ? o->path() : "?") + "', " + hook +
               ": " + what);
}

// True the first time this component uses the key. The keys share reported_ with the error texts,
// and forget_components() drops them along with the component.
bool World::first_report(const Component& component, std::string_view key) {
    for (auto& [c, w] : reported_)
        if (c == &component && w == key) return false;
    reported_.emplace_back(&component, std::string(key));
    return true;
}

// ---- time -----------------------------------------------------------------------

void World::set_time_scale(float scale) { time_.time_scale = std::max(0.0f, scale); }

// ---- the frame ------------------------------------------------------------------

void World::frame(float frame_seconds, const std::function<void(Input&)>& feed_input) {
    time_.unscaled_delta_time = frame_seconds;
    // At a time scale of 0.5, a frame of 0.016 s advances game time by 0.008 s, while unscaled and
    // real time advance by the full 0.016 s.
    time_.delta_time = frame_seconds * time_.time_scale;
    time_.time += time_.delta_time;
    time_.unscaled_time += frame_seconds;
    time_.real_time += frame_seconds;
    ++time_.frame_count;

    // Input is stamped with real time, so slowing or stopping the game clock does not stretch its
    // timings.
    input_.begin_frame(static_cast<float>(time_.real_time));
    if (feed_input) feed_input(input_);
    for (System* s : systems_pass()) s->begin_frame();

    run_fixed_steps();
    run_updates();
    run_routines();
    run_late_updates();
    run_systems_frame_update();
    render();
    end_frame();
}

void World::run_fixed_steps() {
    // Gathers frame time and spends it in whole steps. With a step of 0.02, a frame of 0.05 runs
    // two steps and leaves 0.01; the next such frame then has 0.06 and runs three.
    const double step = time_.fixed_delta_time;
    fixed_accumulator_ += time_.delta_time;
    int steps = 0;
    const float frame_dt = time_.delta_time;
    // The small tolerance lets a remainder that rounding left just under one step still count as a
    // step. The cap keeps a slow frame from causing ever more steps.
    while (fixed_accumulator_ + 1e-9 >= step && steps < time_.max_fixed_steps) {
        fixed_accumulator_ -= step;
        ++steps;
        // Inside fixed_update() delta_time reads as the fixed step; the frame's own value is put
        // back after the loop.
        time_.delta_time = static_cast<float>(step);
        run_hook(FrameHook::fixed_update, false, "fixed_update", [](Behaviour& b) { b.fixed_update(); });
        for (System* s : systems_pass()) s->fixed_step(static_cast<float>(step));
    }
    // After a capped frame at most one step is carried over: 0.5 s at a step of 0.02 and a cap of
    // 5 leaves 0.4, which is cut to 0.02.
    if (steps == time_.max_fixed_steps) fixed_accumulator_ = std::min(fixed_accumulator_, step);
    time_.delta_time = frame_dt;
}

void World::run_updates() {
    // Swapping the queue out means that components enabled by a start() wait for the next frame's
    // pass and do not grow the list being walked.
    start_pass_.swap(pending_start_);
    pending_start_.clear();
    for (Component* c : start_pass_) {
        // A component disabled by now is dropped from the queue without starting;
        // activate_component() queues it again when it is next enabled.
        if (c->started_ || !c->is_active_and_enabled()) continue;
        c->started_ = true;
        guarded(*c, "start", [&] { c->start(); });
    }
    start_pass_.clear();

    // Only started behaviours are updated, so one created during this frame's starts gets its
    // first update after its own start().
    run_hook(FrameHook::update, true, "update", [](Behaviour& b) { b.update(); });
}

void World::run_late_updates() {
    run_hook(FrameHook::late_update, true, "late_update", [](Behaviour& b) { b.late_update(); });
}

void World::set_presenting(bool presenting) {
    if (presenting == presenting_) return;
    presenting_ = presenting;
    if (presenting) refill_hook_users();  // the hooks that stepped out come back
}

// Notes a behaviour that may sit out a hook while nothing is presented. prune_hook_users() then
// takes it off that hook's list until set_presenting(true) refills the lists.
bool World::unseen(Behaviour& b, FrameHook hook) {
    if (presenting_) return false;
    unseen_[static_cast<int>(hook)].push_back(&b);
    return true;
}

namespace {
// Each FrameHook's flag in Behaviour::SkipHooks, in the enum's order.
constexpr bool Behaviour::SkipHooks::*kSkipFlag[] = {&Behaviour::SkipHooks::fixed_update, &Behaviour::SkipHooks::update,
                                                     &Behaviour::SkipHooks::late_update, &Behaviour::SkipHooks::on_gui};
}  // namespace

bool World::skips(const Behaviour& b, FrameHook hook) {
    return b.skipped_hooks().*kSkipFlag[static_cast<int>(hook)];
}

// Rebuilds each list from behaviours_, so the order of registration is restored. A pass already
// running is unaffected, since it walks its own copy.
void World::refill_hook_users() {
    for (int h = 0; h < kHookCount; ++h) {
        hook_users_[h].clear();
        for (Behaviour* b : behaviours_)
            if (b && !skips(*b, static_cast<FrameHook>(h))) hook_users_[h].push_back(b);
    }
}

// Behaviours made during the pass join from the next one on.
template <class Call>
void World::run_hook(FrameHook hook, bool started_only, const char* name, Call call) {
    std::vector<Behaviour*>& users = hook_users_[static_cast<int>(hook)];
    pass_.assign(users.begin(), users.end());
    bool any_skipped = false;
    for (Behaviour* b : pass_) {
        // Destruction leaves null in place of a behaviour that is gone until destroy_doomed() has
        // finished.
        if (!b) continue;
        if (skips(*b, hook)) {
            any_skipped = true;
            continue;
        }
        if ((!started_only || b->started()) && runs(*b)) guarded(*b, name, [&] { call(*b); });
    }
    // The list is trimmed only after the pass, and only when something was skipped or noted as
    // unseen, so the usual pass pays nothing for it.
    prune_hook_users(hook, any_skipped);
}

void World::prune_hook_users(FrameHook hook, bool any_skipped) {
    std::vector<Behaviour*>& users = hook_users_[static_cast<int>(hook)];
    // Null entries are passed over here and stay in the list; destroy_doomed() removes them.
    if (any_skipped) std::erase_if(users, [&](const Behaviour* b) { return b && skips(*b, hook); });
    if (std::vector<Behaviour*>& unseen = unseen_[static_cast<int>(hook)]; !unseen.empty()) {
        std::erase_if(users, [&](const Behaviour* b) { return std::find(unseen.begin(), unseen.end(), b) != unseen.end(); });
        unseen.clear();
    }
}

// frame() does not run on_gui through run_hook(), so the end of that pass is reported here to get
// the same trimming.
void World::gui_pass_ended(bool any_skipped) { prune_hook_users(FrameHook::on_gui, any_skipped); }

// A system made during a pass (first used by a component another system woke)
// joins from the next pass on.
const std::vector<System*>& World::systems_pass() {
    // The cached list is reused until add_system() sets the flag, so most passes copy nothing.
    if (!systems_changed_) return system_pass_;
    systems_changed_ = false;
    system_pass_.clear();
    for (auto& s : systems_) system_pass_.push_back(s.get());
    return system_pass_;
}

void World::run_systems_frame_update() {
    for (System* s : systems_pass()) s->frame_update(time_.delta_time);
}

void World::render() {
    for (System* s : systems_pass()) s->render();
}

void World::end_frame() {
    // Comes before the destruction below, so an object whose delay has run out goes in this same
    // frame. The scene load comes last, when no hook or system pass is still walking the old
    // scene's objects.
    run_delayed_destroys();
    if (has_doomed_) destroy_doomed();
    for (System* s : systems_pass()) s->end_frame();
    scenes_->carry_out_pending_load();
}

void World::quit() {
    if (quit_sent_) return;
    quit_sent_ = true;
    pass_.assign(behaviours_.begin(), behaviours_.end());
    // Every behaviour that has woken is told, including disabled ones.
    for (Behaviour* b : pass_)
        if (b && b->awoken()) guarded(*b, "on_application_quit", [&] { b->on_application_quit(); });
}

void World::set_application_paused(bool paused) {
    if (paused == app_paused_) return;
    app_paused_ = paused;
    // A copy of its own: this can arrive from the input feed, inside a frame.
    const std::vector<Behaviour*> pass(behaviours_.begin(), behaviours_.end());
    for (Behaviour* b : pass)
        if (b && b->awoken()) guarded(*b, "on_application_pause", [&] { b->on_application_pause(paused); });
    // Systems hear of the change after the behaviours, so the behaviours' handlers still run
    // against systems in their previous state.
    for (System* s : systems_pass()) s->application_paused(paused);
}

// ---- destruction ----------------------------------------------------------------

void World::run_delayed_destroys() {
    if (delayed_.empty()) return;
    std::erase_if(delayed_, [this](DelayedDestroy& d) {
        GameObject* o = d.object.get();
        // The object went some other way before its time, so the entry is simply dropped.
        if (!o) return true;
        if (time_.time + 1e-9 < d.at) return false;
        mark_doomed(*o);
        return true;
    });
}

// Gives a component its last calls in order: on_disable if it was live, the end of its routines,
// then on_destroy. One that never woke hears no on_destroy.
void World::retire_component(Component& c) {
    deactivate_component(c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) stop_routines(*b);
    if (c.awoken_) guarded(c, "on_destroy", [&] { c.on_destroy(); });
}

// Takes every component marked gone_ out of the world's lists. It must run before the components
// are freed, since it reads the flag through their pointers. Behaviour entries become null and
// keep their places; the other lists shrink at once.
void World::forget_components() {
    // One pass over each list for the whole batch: destroying a scene of a
    // million objects must not scan them once per component.
    auto is_gone = [](const Component* c) { return c->gone_; };
    for (Behaviour*& b : behaviours_)
        if (b && is_gone(b)) b = nullptr;
    for (auto& users : hook_users_)
        for (Behaviour*& b : users)
            if (b && is_gone(b)) b = nullptr;
    for (auto& unseen : unseen_) std::erase_if(unseen, is_gone);
    std::erase_if(pending_start_, is_gone);
    // Without this, a later component at the same address would be taken for the old one and its
    // first errors kept quiet.
    std::erase_if(reported_, [&](const auto& p) { return is_gone(p.first); });
    routines_.forget(is_gone);
}

void World::prune_indexes(const std::vector<GameObject*>& doomed) {
    auto is_going = [](const GameObject* o) { return o->going_; };
    // Each name, tag and parent once: their lists are walked once per round.
    // An emptied list stays, so the next object of that name costs nothing.
    auto prune = [&](auto& index, const std::string GameObject::*key) {
        // Sorting pointers to the keys brings equal names together without copying strings, so a
        // thousand doomed objects of one name cost a single walk of that name's list.
        keys_scratch_.clear();
        for (GameObject* o : doomed) keys_scratch_.push_back(&(o->*key));
        std::sort(keys_scratch_.begin(), keys_scratch_.end(), [](auto* a, auto* b) { return *a < *b; });
        const std::string* last = nullptr;
        for (const std::string* k : keys_scratch_) {
            if (last && *last == *k) continue;
            last = k;
            if (auto it = index.find(*k); it != index.end()) {
                index_steps_ += static_cast<long>(it->second.size());
                std::erase_if(it->second, is_going);
            }
        }
    };
    prune(by_name_, &GameObject::name_);
    prune(by_tag_, &GameObject::tag_);
    // Borrows the list that destroy_doomed() used for its losing objects; that use is over by the
    // time this is called.
    std::vector<GameObject*>& parents = losing_scratch_;
    parents.clear();
    // Only parents that live on need their child lists trimmed. Those going away are freed, or
    // parked and have the list cleared by reuse_object().
    for (GameObject* o : doomed)
        if (o->parent_ && !o->parent_->going_) parents.push_back(o->parent_);
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (GameObject* p : parents) {
        index_steps_ += static_cast<long>(p->children_.size());
        std::erase_if(p->children_, is_going);
    }
    std::erase_if(roots_, is_going);
    std::erase_if(all_objects_, is_going);
}

// The tree (in the order made) is still the one its prefab builds: the same
// objects under the same parents, the same classes, each able to be rebuilt.
bool World::parkable(GameObject& root, const std::vector<GameObject*>& tree) {
    // Replays the prefab's steps against the tree, which therefore has to be in creation order.
    // Any object or component added, removed, moved or replaced since then makes the answer false,
    // and the copy is freed instead.
    const auto* build = static_cast<const PrefabBuild*>(root.pool_key_);
    if (static_cast<int>(tree.size()) != build->object_count() || tree.front() != &root) return false;
    const std::vector<std::string>& texts = build->texts();
    std::vector<size_t>& seen = seen_scratch_;
    seen.assign(tree.size(), 0);
    size_t made = 0;
    for (const PrefabBuild::Op& op : build->ops()) {
        if (op.step == PrefabBuild::Step::object) {
            // op.object is the parent's place in the tree, negative for the root. If the third
            // object step has 0 there, tree[2] must still hang under tree[0].
            GameObject* parent = op.object < 0 ? nullptr : tree[op.object];
            if (tree[made++]->parent_ != parent) return false;
        } else if (op.step == PrefabBuild::Step::component) {
            const auto& list = tree[op.object]->components_;
            // Counts how many components of this object have been matched so far, so they are
            // compared in the order they were added.
            size_t& k = seen[op.object];
            if (k >= list.size() || list[k]->class_name() != texts[op.text] ||
                !ClassRegistry::instance().renewable(texts[op.text]))
                return false;
            ++k;
        }
    }
    for (size_t i = 0; i < tree.size(); ++i) {
        // Components beyond those the steps account for rule the tree out. The limit on children
        // keeps the walk below from running over a huge list.
        if (seen[i] != tree[i]->components_.size() || tree[i]->children_.size() > tree.size()) return false;
        for (GameObject* c : tree[i]->children_)
            if (&c->root() != &root || !c->going_) return false;
    }
    return true;
}

// Marks the pooled copies among this round's doomed objects with a park slot.
void World::park_pooled(const std::vector<GameObject*>& doomed) {
    if (!pooling_) return;
    for (GameObject* root : doomed) {
        if (!root->pool_key_ || root->parent_) continue;
        std::vector<GameObject*>& tree = tree_scratch_;
        tree.clear();
        // doomed follows all_objects_, which keeps creation order, and that is the order
        // parkable() relies on.
        for (GameObject* o : doomed)
            if (&o->root() == root) tree.push_back(o);
        if (!parkable(*root, tree)) continue;
        // The first slot without a key is taken again before a new one is added, so the list grows
        // only to the largest number parked at once.
        size_t slot = 0;
        while (slot < parked_.size() && parked_[slot].key) ++slot;
        if (slot == parked_.size()) parked_.emplace_back();
        parked_[slot].key = root->pool_key_;
        for (GameObject* o : tree) {
            o->park_slot_ = static_cast<int>(slot);
            // Gone as far as anyone holding a handle can tell.
            o->renew_identity();
            for (auto& c : o->components_) c->renew_identity();
        }
    }
}

void World::destroy_doomed() {
    // Handlers below may doom more; loop until quiet. Each round removes only
    // what it retired: anything doomed by a handler meanwhile waits for the
    // next round, so it too hears on_destroy before it goes.
    while (has_doomed_) {
        // Cleared before any hook runs, so whatever a handler dooms sets it again and brings
        // another round.
        has_doomed_ = false;
        std::vector<GameObject*>& doomed = doomed_scratch_;
        doomed.clear();
        for (GameObject* o : all_objects_)
            if (o->doomed_) {
                // going_ marks the members of this round, while doomed_ may be set on further
                // objects at any moment by the handlers.
                o->going_ = true;
                doomed.push_back(o);
            }
        // Components destroyed on their own, on objects that live on.
        std::vector<GameObject*>& losing = losing_scratch_;
        losing.clear();
        for (GameObject* o : all_objects_) {
            if (o->doomed_) continue;
            bool any = false;
            for (auto& c : o->components_)
                if (c->doomed_) {
                    // All marks are set before the first handler runs. A component that a handler
                    // dooms on a surviving object has no mark yet and is left for the next round.
                    c->gone_ = true;
                    any = true;
                }
            if (any) losing.push_back(o);
        }
        for (GameObject* o : losing)
            for (auto& c : o->components_)
                if (c->gone_) retire_component(*c);
        // Walks by index because an on_destroy may add a component to the same object; that one is
        // then retired as well.
        for (GameObject* o : doomed)
            for (size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                c.gone_ = true;
                retire_component(c);
            }
        // From here on nothing in the behaviour, start, report or routine lists points at the
        // retired components, so they can be released.
        forget_components();
        for (GameObject* o : losing)
            std::erase_if(o->components_, [](const auto& c) { return c->gone_; });
        // Only single components went this time; the loop condition still checks for anything
        // their handlers doomed.
        if (doomed.empty()) continue;
        park_pooled(doomed);
        prune_indexes(doomed);
        // Parked objects move from owned_ into their slot in creation order. Their emptied entries
        // go in the erase below, which also frees the other objects of this round.
        for (auto& o : owned_)
            if (o->going_ && o->park_slot_ >= 0) {
                Parked& slot = parked_[static_cast<size_t>(o->park_slot_)];
                o->park_slot_ = -1;
                slot.objects.push_back(std::move(o));
            }
        std::erase_if(owned_, [](const auto& o) { return !o || o->going_; });
    }
    // The nulls are squeezed out once, after the last round, not after each one.
    std::erase(behaviours_, nullptr);
    for (auto& users : hook_users_) std::erase(users, nullptr);
}

// The caller has to empty the returned list before anything is parked again, because the slot
// already counts as free. A null key is refused, since it would match a free slot.
std::vector<std::unique_ptr<GameObject>>* World::take_parked(const void* key) {
    for (Parked& p : parked_)
        if (p.key == key && key) {
            p.key = nullptr;  // the slot is free once its objects are taken
            return &p.objects;
        }
    return nullptr;
}

void World::drop_parked() {
    for (Parked& p : parked_) {
        p.key = nullptr;
        p.objects.clear();
    }
}

// Puts a parked object back to the state of a new one before adopt() lists it again. The name can
// be set directly because prune_indexes() took the object out of the indexes.
GameObject& World::reuse_object(std::unique_ptr<GameObject> object, const std::string& name, GameObject* parent) {
    GameObject& o = *object;
    o.renew_identity();
    o.name_ = name;
    o.tag_ = "Untagged";
    o.active_self_ = o.active_in_hierarchy_ = true;
    o.doomed_ = o.going_ = false;
    o.scene_handle_ = 0;
    o.pool_key_ = nullptr;
    o.parent_ = nullptr;
    o.children_.clear();
    // Transform holds a reference to its owner and so cannot be assigned. Building it anew in the
    // same place resets the pose, version and watcher while its address stays the same.
    std::destroy_at(&o.transform_);
    ::new (static_cast<void*>(&o.transform_)) Transform(o);
    return adopt(std::move(object), parent);
}

// The component is still owned by the object, so it is only renewed and registered. object_ has to
// be set before register_component(), which may activate the component at once and reads it.
Component& World::reuse_component(GameObject& object, size_t index) {
    Component& c = *object.components_[index];
    ClassRegistry::instance().renew(c);  // parkable() saw that every class can
    c.object_ = &object;
    register_component(c);
    return c;
}

// Destroys at once, without waiting for the end of the frame. Checking roots is enough, as
// mark_doomed() reaches everything below them.
void World::destroy_scene_objects() {
    for (GameObject* r : roots_)
        if (r->scene_handle_ != -1) mark_doomed(*r);
    destroy_doomed();
    // A new scene: the names and tags no object bears any more go.
    std::erase_if(by_name_, [](const auto& entry) { return entry.second.empty(); });
    std::erase_if(by_tag_, [](const auto& entry) { return entry.second.empty(); });
}

// time_since_level_load() counts from here. Only active and enabled behaviours are told, among
// them those kept from the previous scene.
void World::scene_loaded(int build_index) {
    time_.scene_load_time = time_.time;
    pass_.assign(behaviours_.begin(), behaviours_.end());
    for (Behaviour* b : pass_)
        if (b && b->is_active_and_enabled())
            guarded(*b, "on_level_was_loaded", [&] { b->on_level_was_loaded(build_index); });
}

// ---- systems and events -----------------------------------------------------------

System& World::add_system(std::type_index type, std::unique_ptr<System> system) {
    System& ref = *system;
    systems_changed_ = true;
    systems_.push_back(std::move(system));
    // Systems with an equal order() keep the order they were added in. Sorting moves the owning
    // pointers, not the systems, so `ref` stays valid.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
    systems_by_type_[type] = &ref;
    return ref;
}

void World::set_event_sink(EventSink sink) { event_sink_ = std::move(sink); }

// Events are dropped while no sink is set. The details can be a temporary, as for the "setting"
// event, so a sink that keeps the text must copy it.
void World::emit(std::string_view event, std::string_view details) {
    if (event_sink_) event_sink_(event, details);
}

}  // namespace engine
