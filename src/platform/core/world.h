#pragma once
// The world: every scene object, the frame loop, the clocks, the subsystems and
// the services behaviours reach (input, stored settings, device, random).
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/device.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/settings.h"
#include "platform/core/system.h"
#include "platform/core/time.h"
#include "platform/core/value.h"

namespace engine {

class SceneManager;

// Screen size in pixels, as the game reads it (the window's drawable size, or
// the --window size when headless).
struct Screen {
    int width = 1280;
    int height = 720;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- objects ----
    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame (or after `delay` seconds of game time).
    void destroy(GameObject& object, float delay = 0);
    void destroy(Component& component);
    // The object (a root) survives scene loads.
    void dont_destroy_on_load(GameObject& object);

    // Active objects only. A name containing '/' is a path from a root.
    GameObject* find(std::string_view name_or_path) const;
    // Including inactive ones: roots first, then any depth (scenario targets).
    GameObject* find_any(std::string_view name_or_path) const;
    GameObject* find_with_tag(std::string_view tag) const;
    // Moves on whenever an object is made, renamed, moved under another parent
    // or doomed: what was found by name or path may be kept while it stays.
    uint64_t hierarchy_version() const { return hierarchy_version_; }

    // Whether anything will ever look at this world's picture (on unless told).
    // A headless run turns it off, and work that only feeds the picture (camera
    // follow, wheel meshes, particles, tread animation, the plow's trail) then stops.
    bool presenting() const { return presenting_; }
    void set_presenting(bool presenting);
    enum class FrameHook { fixed_update, update, late_update, on_gui };
    // Asked from inside a hook that only feeds the picture: true when nothing
    // presents, and the frame loop then stops calling that hook of `b` until
    // presenting is turned on again.
    bool unseen(Behaviour& b, FrameHook hook);
    // Entries visited keeping the name, tag and child lists up to date while
    // destroying; tests hold it linear in the objects destroyed.
    long index_steps() const { return index_steps_; }
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    // The same objects handed to `visit` one by one, with no list made: for
    // look-ups every frame.
    template <class Visit>
    void each_with_tag(std::string_view tag, Visit visit) const {
        auto it = by_tag_.find(std::string(tag));
        if (it == by_tag_.end()) return;
        for (GameObject* o : it->second)
            if (!o->marked_for_destruction() && o->active_in_hierarchy()) visit(*o);
    }
    template <class T>
    T* find_object_of_type() const {
        for (GameObject* o : all_objects_)
            if (!o->doomed_ && o->active_in_hierarchy())
                if (T* c = o->get_component<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> find_objects_of_type() const {
        std::vector<T*> out;
        for (GameObject* o : all_objects_)
            if (!o->doomed_ && o->active_in_hierarchy())
                for (T* c : o->get_components<T>()) out.push_back(c);
        return out;
    }
    const std::vector<GameObject*>& roots() const { return roots_; }
    const std::vector<GameObject*>& objects() const { return all_objects_; }

    // Calls the method of that name on every behaviour of the object that has
    // one. Returns how many were called.
    int send_message(GameObject& object, std::string_view method, const Value& arg = {});
    // Calls one bound method of one component; false when it has none by that name.
    bool call_method(Component& component, std::string_view method, const Value& arg = {});

    // ---- time ----
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    void set_time_scale(float scale);
    Screen& screen() { return screen_; }

    // ---- services ----
    Input& input() { return input_; }
    Settings& settings() { return settings_; }
    Device& device() { return device_; }
    Random& random() { return random_; }
    SceneManager& scenes() { return *scenes_; }

    // Trace of what happened: scene loads, settings written, sounds, ...
    using EventSink = std::function<void(std::string_view event, std::string_view details)>;
    void set_event_sink(EventSink sink);
    void emit(std::string_view event, std::string_view details);

    // ---- subsystems ----
    template <class S>
    S& system() {
        auto it = systems_by_type_.find(std::type_index(typeid(S)));
        if (it != systems_by_type_.end()) return static_cast<S&>(*it->second);
        return static_cast<S&>(add_system(std::type_index(typeid(S)), std::make_unique<S>(*this)));
    }
    template <class S>
    S* find_system() const {
        auto it = systems_by_type_.find(std::type_index(typeid(S)));
        return it == systems_by_type_.end() ? nullptr : static_cast<S*>(it->second);
    }

    // ---- the frame ----
    // One whole frame of the loop, `frame_seconds` of real time long.
    // `feed_input` fills this frame's input after the previous frame's edges clear.
    void frame(float frame_seconds, const std::function<void(Input&)>& feed_input = {});
    // Calls on_application_quit on every behaviour (once).
    void quit();
    // Tells behaviours, then systems, that the application went to the
    // background or came back; repeats of the same state are ignored.
    void set_application_paused(bool paused);
    bool application_paused() const { return app_paused_; }
    // The active behaviours whose class may draw in on_gui, in creation order:
    // the GUI pass walks these alone.
    template <class F>
    void for_each_gui_user(F&& f) {
        for (Behaviour* b : hook_users_[static_cast<int>(FrameHook::on_gui)])
            if (b && runs(*b)) f(*b);
    }
    // After the GUI pass: true when one it called was found to leave on_gui
    // empty, and those then leave the list.
    void gui_pass_ended(bool any_skipped);
    // Runs `fn` as a hook of `component`, catching and logging what it throws.
    template <class F>
    void guarded(Component& component, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            report_error(component, hook, e);
        }
    }
    void report_error(const Component& component, const char* hook, const std::exception& e);
    // True the first time `component` asks about `key`: for problems a
    // component reports once in its life (forgotten when it goes).
    bool first_report(const Component& component, std::string_view key);

    // ---- routines (used by Behaviour) ----
    RoutineHandle start_routine(Behaviour& owner, Routine routine, std::string_view name) {
        return routines_.start(owner, std::move(routine), name);
    }
    void stop_routines(const Behaviour& owner, std::string_view name = {}, bool all = true) {
        routines_.stop(owner, name, all);
    }
    void stop_routine(RoutineHandle handle) { routines_.stop(handle); }
    size_t routine_count() const { return routines_.count(); }

    // Frame steps, public for tests that drive the loop in pieces.
    void run_fixed_steps();
    void run_updates();
    void run_routines() { routines_.run(); }
    void run_late_updates();
    void run_systems_frame_update();
    void render();
    void end_frame();

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    friend class SceneLoader;

    // is_active_and_enabled, read in place: the frame's passes ask it of every behaviour.
    static bool runs(const Component& c) {
        return c.enabled_ && !c.doomed_ && c.object_ && c.object_->active_in_hierarchy();
    }
    // Behaviours that may still use a per-frame hook, in creation order (null
    // when gone): one drops out once its class is seen to leave the hook empty,
    // so a pass walks only those that do something in it.
    static constexpr int kHookCount = 4;  // the FrameHooks
    template <class Call>
    void run_hook(FrameHook hook, bool started_only, const char* name, Call call);
    static bool skips(const Behaviour& b, FrameHook hook);  // its class was seen to leave `hook` empty
    // Drops from a hook's list those seen to skip it (when `any_skipped`) and those unseen.
    void prune_hook_users(FrameHook hook, bool any_skipped);
    void refill_hook_users();
    System& add_system(std::type_index type, std::unique_ptr<System> system);
    const std::vector<System*>& systems_pass();
    void register_component(Component& c);
    void unregister_component(Component& c);
    void index_name(GameObject& o, bool add);
    void index_tag(GameObject& o, bool add);
    void activate_component(Component& c);  // awake + on_enable if due
    void deactivate_component(Component& c);
    void object_activity_changed(GameObject& o);
    // What a class binds under a name, found once through describe(): a
    // button press then calls its method without walking the field list.
    struct BoundMember {
        std::type_index type;
        std::string name;
        MethodInvoker invoker;
        Fields::RoutineMaker make_routine;
    };
    const BoundMember& bound_member(Component& component, std::string_view name);
    // Lists of components to call, one per nesting depth (a handler may send
    // messages or switch objects itself), kept for reuse.
    std::vector<Component*>& scratch_list();
    void release_scratch_list() { --scratch_depth_; }
    void mark_doomed(GameObject& o);
    void retire_component(Component& c);
    void forget_components();  // those marked gone_
    void prune_indexes(const std::vector<GameObject*>& doomed);
    bool parkable(GameObject& root, const std::vector<GameObject*>& tree);
    void park_pooled(const std::vector<GameObject*>& doomed);
    void destroy_doomed();
    void run_delayed_destroys();
    // Used by the scene loader: components added in a batch wake together at its end.
    void begin_loading_batch();
    void end_loading_batch(const std::vector<GameObject*>& created);
    // Pooled prefab copies. A root marked with a key is parked, whole, when it
    // is destroyed (after every hook a destroyed object hears), if its tree is
    // still the one the key's prefab builds; the loader replaying that prefab
    // takes the parked objects back in place of new ones.
    void set_pool_key(GameObject& root, const void* key) { root.pool_key_ = key; }
    // The objects of one parked copy, in the order they were made (emptied as
    // they are taken); null when none is parked under `key`.
    std::vector<std::unique_ptr<GameObject>>* take_parked(const void* key);
    void drop_parked();
    GameObject& reuse_object(std::unique_ptr<GameObject> object, const std::string& name, GameObject* parent);
    GameObject& adopt(std::unique_ptr<GameObject> object, GameObject* parent);
    // The component at `index` of a reused object, rebuilt as a fresh one and registered.
    Component& reuse_component(GameObject& object, size_t index);
    // Used by the scene manager.
    void destroy_scene_objects();
    void scene_loaded(int build_index);

    Time time_;
    Screen screen_;
    Input input_;
    Settings settings_;
    Device device_;
    Random random_;
    std::unique_ptr<SceneManager> scenes_;
    EventSink event_sink_;

    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<GameObject*> all_objects_;  // creation order
    std::vector<GameObject*> roots_;
    std::unordered_map<std::string, std::vector<GameObject*>> by_name_;
    std::unordered_map<std::string, std::vector<GameObject*>> by_tag_;
    std::vector<Behaviour*> behaviours_;    // creation order; null when gone
    std::vector<Behaviour*> pass_;           // reused copy for each pass
    std::vector<Behaviour*> hook_users_[kHookCount];
    std::vector<Behaviour*> unseen_[kHookCount];  // to leave those lists after the pass
    std::vector<Component*> pending_start_;
    std::vector<Component*> start_pass_;
    bool has_doomed_ = false;
    uint64_t hierarchy_version_ = 1;
    bool presenting_ = true;
    bool loading_batch_ = false;
    struct DelayedDestroy {
        Ref<GameObject> object;
        double at;
    };
    std::vector<DelayedDestroy> delayed_;
    double fixed_accumulator_ = 0;

    std::deque<BoundMember> bound_members_;               // a deque: entries stay put while handlers add more
    std::deque<std::vector<Component*>> scratch_lists_;
    size_t scratch_depth_ = 0;
    RoutineScheduler routines_{*this};

    std::vector<std::unique_ptr<System>> systems_;
    std::vector<System*> system_pass_;  // copy of systems_ for a pass, made again once they change
    bool systems_changed_ = true;
    std::unordered_map<std::type_index, System*> systems_by_type_;
    std::vector<std::pair<const Component*, std::string>> reported_;  // errors logged once
    struct Parked {
        const void* key = nullptr;  // null: a free slot
        std::vector<std::unique_ptr<GameObject>> objects;
    };
    std::vector<Parked> parked_;
    bool pooling_ = true;
    // A round of destruction's lists, kept for reuse.
    std::vector<GameObject*> doomed_scratch_, losing_scratch_, tree_scratch_;
    std::vector<const std::string*> keys_scratch_;
    std::vector<size_t> seen_scratch_;
    long index_steps_ = 0;
    bool quit_sent_ = false;
    bool app_paused_ = false;
};

}  // namespace engine
