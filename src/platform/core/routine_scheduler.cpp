/*
 * Runs coroutines as entries in one list, from one wait to the next. start() resumes a new routine
 * at once; run() resumes those whose wait is over. After a resume, the entry either ends, and the
 * parent that awaited it carries on, or goes to wait_for(), which records the wait and starts an
 * awaited child. Stopping only sets a flag: run() drops ended entries after its loop, and dropped
 * entries are kept in spare_ for reuse.
 */
#include "platform/core/routine_scheduler.h"

#include <functional>
#include <string>
#include <utility>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

// Held by unique_ptr, so its address stays the same while routines_ grows; parent and running_
// point straight at entries.
struct RoutineScheduler::Entry {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    std::string name;
    RoutineHandle id = 0;
    WaitKind wait = WaitKind::none;
    double wake_at = 0;  // seconds on the clock the wait reads
    long suspended_frame = 0;
    std::function<bool()> condition;
    // The entry awaiting this one; null for a routine begun by start(), or once the parent was
    // dropped first.
    Entry* parent = nullptr;
    bool waiting_for_child = false;
    bool stopped = false;
    bool finished = false;
};

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {}

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
    // A coroutine handle does not own its frame, so erasing the entries alone would leak the
    // frames.
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
}

RoutineHandle RoutineScheduler::start(Behaviour& owner, Routine routine, std::string_view name) {
    if (!routine) return 0;
    if (!owner.game_object().active_in_hierarchy() || owner.marked_for_destruction()) {
        Log::warning(std::string(owner.class_name()) + " on '" + owner.game_object().path() +
                     "': routine '" + std::string(name) + "' not started, the object is inactive");
        return 0;
    }
    std::unique_ptr<Entry> entry = new_entry();
    // The entry takes over the frame here; otherwise the Routine parameter would destroy it on
    // return.
    entry->handle = routine.release();
    entry->owner = &owner;
    entry->name = name;
    entry->id = next_id_++;
    Entry& e = *entry;
    routines_.push_back(std::move(entry));
    const RoutineHandle id = e.id;
    // The body runs up to its first wait inside this call, before the caller has the id.
    resume(e);
    return id;
}

// Entries are kept for the next routine: starting one in a steady frame then
// touches no heap (the name keeps its buffer, the frame comes from its pool).
std::unique_ptr<RoutineScheduler::Entry> RoutineScheduler::new_entry() {
    if (spare_.empty()) return std::make_unique<Entry>();
    std::unique_ptr<Entry> e = std::move(spare_.back());
    spare_.pop_back();
    return e;
}

void RoutineScheduler::recycle(std::unique_ptr<Entry>& entry) {
    Entry& e = *entry;
    // Also runs the destructors of the coroutine's locals when the routine was stopped halfway.
    if (e.handle) e.handle.destroy();
    e.handle = {};
    e.owner = nullptr;
    e.name.clear();
    e.id = 0;
    e.wait = WaitKind::none;
    e.wake_at = 0;
    e.suspended_frame = 0;
    e.condition = nullptr;
    e.parent = nullptr;
    e.waiting_for_child = false;
    e.stopped = false;
    e.finished = false;
    // Leaves the caller's pointer null; the caller then erases that slot.
    spare_.push_back(std::move(entry));
}

bool RoutineScheduler::resume(Entry& e) {
    // Resumes nest, as a child's end resumes its parent, so the outer entry is put back
    // afterwards. drop_ended() and forget() spare running_, because a frame must not be destroyed
    // while it executes.
    Entry* outer = running_;
    running_ = &e;
    e.handle.resume();
    running_ = outer;
    if (ended(e)) {
        e.finished = true;
        // The awaiting parent carries on at once.
        if (Entry* parent = std::exchange(e.parent, nullptr)) {
            parent->waiting_for_child = false;
            // A child that never waits gets here while start_child() is still on the stack, so
            // awaiting it costs the parent no frame.
            if (!parent->stopped && !parent->finished) resume(*parent);
        }
        return false;
    }
    wait_for(e);
    return true;
}

// Whether the routine ran to its end or threw (logged, and it ends there).
bool RoutineScheduler::ended(Entry& e) {
    auto& promise = e.handle.promise();
    // The frame suspends at its end instead of freeing itself, so the promise can still be read
    // here.
    if (!promise.error) return e.handle.done();
    try {
        std::rethrow_exception(promise.error);
    } catch (const std::exception& ex) {
        world_.report_error(*e.owner, ("routine " + e.name).c_str(), ex);
    } catch (...) {
    }
    promise.error = nullptr;
    return true;
}

// Takes up what the routine now waits for.
void RoutineScheduler::wait_for(Entry& e) {
    auto& promise = e.handle.promise();
    const Time& time = world_.time();
    e.wait = promise.wait;
    // run() skips entries suspended in the current frame: after a wait begun in frame 10, even one
    // of zero seconds, it looks at the routine again in frame 11 at the earliest.
    e.suspended_frame = time.frame_count;
    switch (e.wait) {
        // Counted from the moment of suspension: wait_seconds(2) at time 5 wakes at 7.
        case WaitKind::game_seconds: e.wake_at = time.time + promise.amount; break;
        case WaitKind::real_seconds: e.wake_at = time.real_time + promise.amount; break;
        case WaitKind::until: e.condition = std::move(promise.condition); break;
        case WaitKind::routine: start_child(e); break;
        default: break;
    }
}

// The awaited routine runs as an entry of its own, under the parent's owner and name.
void RoutineScheduler::start_child(Entry& parent) {
    // The awaiter released the child's frame into the promise; from here the new entry owns it.
    Routine::Handle child = std::exchange(parent.handle.promise().child, {});
    std::unique_ptr<Entry> entry = new_entry();
    entry->handle = child;
    entry->owner = parent.owner;
    entry->name = parent.name;
    entry->id = next_id_++;
    entry->parent = &parent;
    parent.waiting_for_child = true;
    Entry& c = *entry;
    routines_.push_back(std::move(entry));
    if (!parent.stopped) resume(c);
}

bool RoutineScheduler::due(Entry& e) {
    const Time& time = world_.time();
    switch (e.wait) {
        // The slack absorbs rounding in added-up times: 6.9999999995 already counts as 7 and does
        // not cost another frame.
        case WaitKind::game_seconds: return time.time + 1e-9 >= e.wake_at;
        case WaitKind::real_seconds: return time.real_time + 1e-9 >= e.wake_at;
        case WaitKind::until: {
            bool ok = false;
            world_.guarded(*e.owner, "routine condition", [&] { ok = e.condition(); });
            return ok;
        }
        case WaitKind::routine: return false;
        default: return true;
    }
}

void RoutineScheduler::run() {
    // Those started meanwhile (children) wait for the next frame's run.
    const size_t count = routines_.size();
    // Goes by index because a resumed routine may append to routines_ and move its storage.
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *routines_[i];
        if (e.stopped || e.finished || e.waiting_for_child) continue;
        if (e.suspended_frame >= world_.time().frame_count) continue;  // never twice in one frame
        if (due(e)) resume(e);
    }
    drop_ended();
}

void RoutineScheduler::drop_ended() {
    bool any = false;
    for (auto& r : routines_) any |= r->stopped || r->finished;
    if (!any) return;
    for (auto& r : routines_) {
        if (!(r->stopped || r->finished)) continue;
        // Entries are reused, so a parent pointer left behind could later mean an unrelated
        // routine.
        for (auto& other : routines_)
            if (other->parent == r.get()) other->parent = nullptr;
    }
    std::erase_if(routines_, [this](std::unique_ptr<Entry>& r) {
        if (!(r->stopped || r->finished) || r.get() == running_) return false;
        recycle(r);
        return true;
    });
}

// Children carry their parent's owner and name, so stopping by name marks them too. With `all` the
// name is ignored.
void RoutineScheduler::stop(const Behaviour& owner, std::string_view name, bool all) {
    for (auto& r : routines_)
        if (r->owner == &owner && (all || r->name == name)) {
            r->stopped = true;
            if (r->parent && !r->parent->stopped && !all) r->parent->waiting_for_child = false;
        }
}

void RoutineScheduler::stop(RoutineHandle handle) {
    for (auto& r : routines_)
        if (r->id == handle) r->stopped = true;
}

size_t RoutineScheduler::count() const {
    size_t n = 0;
    // Ended entries can stay listed until the next drop, so they are left out.
    for (auto& r : routines_) n += !(r->stopped || r->finished);
    return n;
}

// Drops the entries of owners that `gone` reports at once, without waiting for run(), so that no
// later resume or error report uses those owners.
void RoutineScheduler::forget(bool (*gone)(const Component*)) {
    std::vector<Entry*> dropped;
    for (auto& r : routines_)
        if (gone(r->owner) && r.get() != running_) dropped.push_back(r.get());
    if (dropped.empty()) return;
    const std::unordered_set<const Entry*> dropping(dropped.begin(), dropped.end());
    for (auto& r : routines_)
        if (dropping.count(r->parent)) r->parent = nullptr;
    std::erase_if(routines_, [&](std::unique_ptr<Entry>& r) {
        if (!dropping.count(r.get())) return false;
        recycle(r);
        return true;
    });
}

}  // namespace engine
