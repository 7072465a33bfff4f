#pragma once
// The routines behaviours start: each one's coroutine, what it waits for (game
// or real seconds, a condition, a child routine, the next frame) and the pool
// of ended entries kept for reuse. The world owns one and runs it once a frame,
// after the updates; waits read the world's clocks, in seconds.
#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/core/routine.h"

namespace engine {

class Behaviour;
class Component;
class World;

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait; 0 when it was not started
    // (none given, or the owner's object is inactive or going).
    RoutineHandle start(Behaviour& owner, Routine routine, std::string_view name);
    // The owner's routines of that name, or all of them when `all`.
    void stop(const Behaviour& owner, std::string_view name, bool all);
    void stop(RoutineHandle handle);
    // Routines neither stopped nor ended.
    size_t count() const;
    // Resumes those whose wait is over, then drops the ended ones.
    void run();
    // Drops the routines of components that are going (all in one pass).
    void forget(bool (*gone)(const Component*));
    // Ends every routine without resuming it: their frames may hold
    // references into objects, so this comes before the objects go.
    void clear();

private:
    struct Entry;
    bool resume(Entry& e);
    bool ended(Entry& e);
    void wait_for(Entry& e);
    bool due(Entry& e);
    void start_child(Entry& parent);
    void drop_ended();
    std::unique_ptr<Entry> new_entry();
    void recycle(std::unique_ptr<Entry>& entry);

    World& world_;
    std::vector<std::unique_ptr<Entry>> routines_;
    std::vector<std::unique_ptr<Entry>> spare_;  // ended entries, kept for reuse
    RoutineHandle next_id_ = 1;
    Entry* running_ = nullptr;
};

}  // namespace engine
