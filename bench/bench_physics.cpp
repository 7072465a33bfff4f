// Cost of one physics step: one car on flat ground stepped by bare Bullet
// (its own ray-cast vehicle) against the same car stepped through the engine
// (car controller, wheel colliders, a hundred trigger zones), and the engine
// with 1, 10 and 100 cars. "allocs/step" counts heap allocations while timing.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/camera_rig.h"
#include "platform/vehicle/car_controller.h"
#include "platform/vehicle/car_settings.h"

// Counting replaces the global allocator; GCC cannot see that new and free pair up.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace engine;

constexpr float kStep = 0.02f;
constexpr float kCruise = 10;       // m/s: both cars hold about this speed on their circle
constexpr float kSteerDegrees = 6;  // front wheels: a circle of about 26 m radius
constexpr float kMass = 1200;

struct Counting {
    explicit Counting(benchmark::State& s) : state(s) {
        g_allocations = 0;
        g_counting = true;
    }
    ~Counting() {
        g_counting = false;
        state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(g_allocations.load()) /
                                                           static_cast<double>(std::max<int64_t>(state.iterations(), 1)));
    }
    benchmark::State& state;
};

// ---- bare Bullet ------------------------------------------------------------------

struct BareCar {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape ground_shape{btVector3(500, 0.5f, 500)};
    // The vehicle's ray caster only stands on rigid bodies.
    btRigidBody ground{btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &ground_shape)};
    btBoxShape chassis_shape{btVector3(0.9f, 0.35f, 2.1f)};
    std::unique_ptr<btRigidBody> chassis;
    btDefaultVehicleRaycaster raycaster{&world};
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;

    BareCar() {
        world.setGravity(btVector3(0, -9.81f, 0));
        ground.setCollisionShape(&ground_shape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        world.addRigidBody(&ground);
        btVector3 inertia;
        chassis_shape.calculateLocalInertia(kMass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(kMass, nullptr, &chassis_shape, inertia);
        chassis = std::make_unique<btRigidBody>(info);
        chassis->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 1.0f, 0)));
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(chassis.get());
        tuning.m_suspensionStiffness = 30;
        tuning.m_suspensionDamping = 3;
        tuning.m_suspensionCompression = 2.5f;
        tuning.m_frictionSlip = 1.2f;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis.get(), &raycaster);
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(vehicle.get());
        for (int i = 0; i < 4; ++i) {
            const btVector3 at(i % 2 ? 0.85f : -0.85f, -0.3f, i < 2 ? 1.35f : -1.35f);
            vehicle->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.4f, tuning, i < 2);
        }
    }
    void step() {
        const float speed = vehicle->getCurrentSpeedKmHour() / 3.6f;
        const float force = speed < kCruise ? 2500.0f : 0.0f;
        for (int i = 0; i < 4; ++i) {
            vehicle->applyEngineForce(i >= 2 ? force : 0, i);
            vehicle->setSteeringValue(i < 2 ? -kSteerDegrees * 3.14159f / 180 : 0, i);
        }
        world.stepSimulation(kStep, 0, kStep);
    }
};

void BM_BareBulletCar(benchmark::State& state) {
    BareCar car;
    for (int i = 0; i < 300; ++i) car.step();
    {
        Counting counting(state);
        for (auto _ : state) car.step();
    }
    state.counters["km/h"] = car.vehicle->getCurrentSpeedKmHour();
}
BENCHMARK(BM_BareBulletCar);

// ---- the engine -------------------------------------------------------------------

// Keeps its car circling at about the cruising speed, as a driver would, and
// notes the steps it spends inside zones (as the game's zone scripts listen).
class CircleDriver : public Behaviour {
    ENGINE_COMPONENT(CircleDriver)
public:
    CarController* car = nullptr;
    long zone_steps = 0;
    void fixed_update() override {
        car->steering = kSteerDegrees / car->steering_lock;
        car->throttle = car->speed() < kCruise ? 1.0f : 0.0f;
    }
    void on_trigger_enter(Collider&) override { ++zone_steps; }
    void on_trigger_stay(Collider&) override { ++zone_steps; }
};

struct EngineScene {
    World world;
    std::vector<CarController*> cars;

    EngineScene(int car_count, int zone_count) {
        Log::set_echo(false);
        GameObject& g = world.create_object("Ground");
        g.transform().set_position({0, -0.5f, 0});
        g.add_component<BoxCollider>().set_size({1000, 1, 1000});
        for (int i = 0; i < car_count; ++i) add_car(i);
        for (int i = 0; i < zone_count; ++i) add_zone(i);
    }

    void add_car(int index) {
        // Cars on a grid 80 m apart, each on its own circle.
        const Vec3 at(static_cast<float>(index % 10) * 80 - 360, 0.55f, static_cast<float>(index / 10) * 80 - 360);
        GameObject& root = world.create_object("Car " + std::to_string(index));
        root.transform().set_position(at);
        root.add_component<RigidBody>().set_mass(kMass);
        GameObject& hull = world.create_object("Hull", &root);
        hull.transform().set_local_position({0, 0.45f, 0});
        hull.add_component<BoxCollider>().set_size({1.8f, 0.7f, 4.2f});
        for (int w = 0; w < 4; ++w) {
            GameObject& o = world.create_object("Wheel", &root);
            o.transform().set_local_position({w % 2 ? 0.85f : -0.85f, 0, w < 2 ? 1.35f : -1.35f});
            WheelCollider& wheel = o.add_component<WheelCollider>();
            wheel.radius = 0.4f;
            wheel.suspension_distance = 0.3f;
        }
        root.add_component<CarSettings>();
        CarController& car = root.add_component<CarController>();
        root.add_component<CircleDriver>().car = &car;
        cars.push_back(&car);
    }

    void add_zone(int index) {
        // A fifth of the zones lie across the first car's circle (it turns right,
        // about a point some 26 m to its right), the rest round about.
        const float radius = index % 5 == 0 ? 26.0f : 45.0f + static_cast<float>(index % 7) * 6;
        const float angle = static_cast<float>(index) * 0.7f;
        const Vec3 centre = cars.front()->transform().position() + Vec3(26, 0, 0);
        GameObject& z = world.create_object("Zone " + std::to_string(index));
        z.transform().set_position({centre.x + radius * std::cos(angle), 1, centre.z + radius * std::sin(angle)});
        auto& box = z.add_component<BoxCollider>();
        box.set_size({8, 3, 8});
        box.set_trigger(true);
    }

    void step() { world.frame(kStep); }
};

void run_engine(benchmark::State& state, int cars, int zones, bool camera = false) {
    EngineScene scene(cars, zones);
    if (camera) {
        // Something else moving every frame: the static zones are then checked for moves each step.
        GameObject& cam = scene.world.create_object("Main Camera");
        cam.add_component<CameraRig>().primary_target = &scene.cars.front()->game_object();
    }
    for (int i = 0; i < 300; ++i) scene.step();
    auto* driver = scene.cars.front()->game_object().get_component<CircleDriver>();
    const long zone_steps_before = driver->zone_steps;
    {
        Counting counting(state);
        for (auto _ : state) scene.step();
    }
    state.counters["km/h"] = scene.cars.front()->speed_kmh();
    state.counters["in zone"] = static_cast<double>(driver->zone_steps - zone_steps_before) /
                                static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["objects"] = scene.world.system<PhysicsWorld>().object_count();
}

void BM_EngineCarWith100Zones(benchmark::State& state) { run_engine(state, 1, 100); }
BENCHMARK(BM_EngineCarWith100Zones);

void BM_EngineCarWith100ZonesAndCamera(benchmark::State& state) { run_engine(state, 1, 100, true); }
BENCHMARK(BM_EngineCarWith100ZonesAndCamera);

// Zones that never move cost nothing per step, whatever else moves: a car
// circling (and its camera following) among N static zones off its path.
void BM_EngineCarAmongStaticZones(benchmark::State& state) {
    EngineScene scene(1, 0);
    const int zones = static_cast<int>(state.range(0));
    const Vec3 centre = scene.cars.front()->transform().position() + Vec3(26, 0, 0);
    for (int i = 0; i < zones; ++i) {
        // Rings from 40 m out, 5 m apart, beyond the car's 26 m circle.
        const float radius = 40.0f + static_cast<float>(i / 50) * 5;
        const float angle = static_cast<float>(i % 50) * 0.1256637f;
        GameObject& z = scene.world.create_object("Zone " + std::to_string(i));
        z.transform().set_position({centre.x + radius * std::cos(angle), 1, centre.z + radius * std::sin(angle)});
        auto& box = z.add_component<BoxCollider>();
        box.set_size({3, 3, 3});
        box.set_trigger(true);
    }
    GameObject& cam = scene.world.create_object("Main Camera");
    cam.add_component<CameraRig>().primary_target = &scene.cars.front()->game_object();
    for (int i = 0; i < 300; ++i) scene.step();
    {
        Counting counting(state);
        for (auto _ : state) scene.step();
    }
    state.counters["km/h"] = scene.cars.front()->speed_kmh();
    state.counters["objects"] = scene.world.system<PhysicsWorld>().object_count();
}
BENCHMARK(BM_EngineCarAmongStaticZones)->Arg(0)->Arg(1000);

void BM_EngineCars(benchmark::State& state) { run_engine(state, static_cast<int>(state.range(0)), 0); }
BENCHMARK(BM_EngineCars)->Arg(1)->Arg(10)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
