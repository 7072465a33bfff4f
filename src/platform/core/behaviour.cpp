/*
 * Passes routine requests on to the world with this behaviour as their owner; a routine given by
 * name is first turned into a Routine by way of describe().
 */
#include "platform/core/behaviour.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

RoutineHandle Behaviour::start_routine(Routine routine, std::string_view name) {
    return world().start_routine(*this, std::move(routine), name);
}

RoutineHandle Behaviour::start_routine(std::string_view name, const Value& arg) {
    MemberFinder finder(name);
    finder.self = this;
    // describe() offers the class's registered members to the finder, which leaves make_routine
    // empty when none has the wanted name.
    describe(finder);
    if (!finder.make_routine) {
        Log::warning(std::string(class_name()) + " on '" + game_object().name() +
                     "': no routine named '" + std::string(name) + "'");
        return 0;
    }
    return start_routine(finder.make_routine(*this, arg), name);
}

void Behaviour::stop_routine(std::string_view name) { world().stop_routines(*this, name, false); }
void Behaviour::stop_routine(RoutineHandle handle) { world().stop_routine(handle); }
void Behaviour::stop_all_routines() { world().stop_routines(*this); }

}  // namespace engine
