/*
 * Exposes one vehicle's aid switches to scene data and turns its stabilizer counter into a
 * stiffness factor.
 */
#include "platform/vehicle/car_settings.h"

#include "platform/core/class_registry.h"

namespace engine {

ENGINE_REGISTER(CarSettings);

void CarSettings::describe(Fields& f) {
    Behaviour::describe(f);
    f.field("external_input", external_input);
    f.field("abs_bypass", abs_bypass);
    f.field("abs", abs);
    f.field("traction_control", traction_control);
    f.field("stability_control", stability_control);
    f.field("traction_axle", traction_axle);
    f.field("stabilizer", stabilizer);
}

float CarSettings::stabilizer_factor() const {
    // Wrapping covers counters beyond either end: 4 acts as 1 (off), -1 as 2 (stiff).
    switch (wrap(stabilizer, 3)) {
        case 1: return 0;
        case 2: return 2;
        default: return 1;
    }
}

}  // namespace engine
