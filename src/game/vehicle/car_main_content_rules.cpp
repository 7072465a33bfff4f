// A CarMain whose list of cars is empty, or whose startup car is not in it,
// loads but leaves the level without a car to drive.
#include "game/vehicle/car_main.h"
#include "platform/core/content_rules.h"

namespace {

void check_car_main(CarMain& m, engine::ContentProblems& problems) {
    const int count = static_cast<int>(m.Cars.size());
    if (count == 0) {
        problems.warn("Cars", "lists no car: the level has nothing to drive and cannot be won");
        return;
    }
    if (m.startupCar < 0 || m.startupCar >= count)
        problems.warn("startupCar", std::to_string(m.startupCar) + " is not an index into Cars (0.." +
                                        std::to_string(count - 1) + "); the nearest car is driven instead");
    for (int i = 0; i < count; ++i)
        if (!m.Cars[static_cast<size_t>(i)]) problems.warn("Cars", "entry " + std::to_string(i) + " is empty");
}

}  // namespace

ENGINE_CONTENT_RULE(CarMain, check_car_main);
