/*
 * Builds the ground and car for the vehicle tests and moves them through time. Drive is the short
 * way in: it lays the ground, stands a car on it at the same tilt and runs one second so the
 * suspension settles before a test touches the inputs. make_ground, add_wheels and make_car also
 * work alone, for tests with their own world or another vehicle. The world holds the objects; the
 * references and the car pointer handed out are good only while it lives.
 */
#pragma once
// A four-wheeled car with a car controller on flat or sloping ground.
#include <string>

#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/car_settings.h"
#include "support/test_world.h"

namespace vehicle_test {

using namespace engine;

// The slab is shifted half its thickness along its own tilted down axis, so its top face passes
// through the origin at any slope. A positive slope climbs towards +z: at 8 degrees, 10 m ahead is
// about 1.4 m higher.
inline GameObject& make_ground(engine::World& w, float slope_degrees = 0, float size = 2000) {
    const Quat tilt = euler_degrees({-slope_degrees, 0, 0});
    GameObject& g = w.create_object("Ground");
    g.transform().set_rotation(tilt);
    g.transform().set_position(tilt * Vec3(0, -0.5f, 0));
    g.add_component<BoxCollider>().set_size({size, 1, size});
    return g;
}

// Four wheels FL, FR, RL, RR under `car` at (+-corner.x, corner.y, +-corner.z); `setup` tunes each.
template <class Setup>
inline void add_wheels(engine::World& w, GameObject& car, Vec3 corner, Setup setup) {
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
        GameObject& o = w.create_object(names[i], &car);
        o.transform().set_local_position({i % 2 ? corner.x : -corner.x, corner.y, i < 2 ? corner.z : -corner.z});
        setup(o.add_component<WheelCollider>());
    }
}

// Builds a car at `at` (on the ground, facing +z turned by `tilt`).
inline CarController& make_car(engine::World& w, const std::string& name, const std::string& preset = "",
                               Vec3 at = {0, 0, 0}, Quat tilt = kIdentity) {
    GameObject& car = w.create_object(name);
    car.transform().set_rotation(tilt);
    // Raised along the tilted up axis, so the car starts square to a slope. The 0.55 m is less
    // than wheel radius plus suspension distance, 0.4 + 0.3, while the hull's underside starts
    // 0.65 m clear of the ground.
    car.transform().set_position(at + tilt * Vec3(0, 0.55f, 0));
    car.add_component<RigidBody>().set_mass(1200);
    GameObject& hull = w.create_object("Hull", &car);
    hull.transform().set_local_position({0, 0.45f, 0});
    hull.add_component<BoxCollider>().set_size({1.8f, 0.7f, 4.2f});
    add_wheels(w, car, {0.85f, 0, 1.35f}, [](WheelCollider& wheel) {
        wheel.radius = 0.4f;
        wheel.suspension_distance = 0.3f;
        wheel.spring = 35000;
        wheel.damper = 4000;
    });
    car.add_component<CarSettings>();
    CarController& controller = car.add_component<CarController>();
    if (!preset.empty()) controller.apply_preset(preset);
    return controller;
}

struct Drive {
    testing_support::TestWorld w;
    CarController* car = nullptr;
    explicit Drive(const std::string& preset = "", float slope = 0) {
        make_ground(w.world(), slope);
        car = &make_car(w.world(), "Car", preset, {0, 0, 0}, euler_degrees({-slope, 0, 0}));
        run(1);
    }
    // Adding 0.5 rounds to the nearest frame, so a quotient just under 5 for 0.1 s still gives 5
    // frames. Less than half a step runs none.
    void run(float seconds) { w.frames(static_cast<int>(seconds / 0.02f + 0.5f), 0.02f); }
    Vec3 position() const { return car->transform().position(); }
    WheelCollider& wheel(int i) const { return *car->wheels()[i]; }
};

}  // namespace vehicle_test
