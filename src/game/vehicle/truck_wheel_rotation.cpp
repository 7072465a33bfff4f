#include "game/vehicle/truck_wheel_rotation.h"

#include "platform/core/class_registry.h"
#include "platform/core/world.h"

ENGINE_REGISTER(TRUCKWHEELROTATION);

void TRUCKWHEELROTATION::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("wheels", wheels);
    f.field("tyres", tyres);
}

void TRUCKWHEELROTATION::update() {
    const float dt = world().time().delta_time;
    for (size_t k = 0; k < wheels.size(); ++k) {
        // A short tyre list stops here with one log line, as a missing tyre would.
        if (k >= tyres.size()) throw engine::MissingReference(this, "tyres");
        tyres[k]->transform().rotate({wheels[k]->rpm() * 6 * dt, 0, 0});
    }
}
