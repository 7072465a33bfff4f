#include "platform/core/behaviour.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

RoutineHandle Behaviour::start_routine(Routine routine, std::string_view name) {
    return world().start_routine(*this, std::move(routine), name);
}

namespace {
// Finds a routine registered in describe() by name.
class RoutineFinder final : public FieldsIgnoring {
public:
    explicit RoutineFinder(std::string_view name) : name_(name) {}
    bool wants_routine(const char* n) const override { return !found && name_ == n; }
    void routine(const char*, std::function<Routine(Component&)> make) override {
        factory = std::move(make);
        found = true;
    }
    using FieldsIgnoring::routine;
    std::function<Routine(Component&)> factory;
    bool found = false;

private:
    std::string_view name_;
};
}  // namespace

RoutineHandle Behaviour::start_routine(std::string_view name) {
    RoutineFinder finder(name);
    finder.self = this;
    describe(finder);
    if (!finder.found) {
        Log::warning(std::string(class_name()) + " on '" + game_object().name() +
                     "': no routine named '" + std::string(name) + "'");
        return 0;
    }
    return start_routine(finder.factory(*this), name);
}

void Behaviour::stop_routine(std::string_view name) { world().stop_routines(*this, name, false); }
void Behaviour::stop_routine(RoutineHandle handle) { world().stop_routine(handle); }
void Behaviour::stop_all_routines() { world().stop_routines(*this); }

}  // namespace engine
