/*
 * Turns driver input into motor torque, brake torque, steer angle, tyre stiffness and anti-roll
 * stiffness on the wheel colliders below the object. Each physics step, prepare() makes sure body
 * and wheels are there, the inputs are read from the devices if asked for, and steer(), drive()
 * and fit_anti_roll_bars() then write to the wheels. steer() must come before drive(), whose
 * stability control compares the car's turning with the new steer_angle_. wheels_, wheel_refs_ and
 * places_ share one index per wheel and are rebuilt together. Mass, gearing and suspension fields
 * take effect only through apply_vehicle(), while fields such as grip, brake_torque and
 * torque_curve are read afresh each step.
 */
#include "platform/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/described_field.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/car_settings.h"

namespace engine {

ENGINE_REGISTER(CarController);

namespace {

// The finite test comes first because std::clamp hands a NaN straight back, and it would then
// spread into the torques. Infinity also gives 0, not 1.
float clean01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Walks the object tree depth first, an object's own wheels before its children's. That order
// becomes the wheel index everywhere else. A disabled wheel is left out, but the objects below it
// are still searched.
void collect_wheels(const GameObject& o, std::vector<WheelCollider*>& out) {
    for (WheelCollider* w : o.get_components<WheelCollider>())
        if (w->is_active_and_enabled()) out.push_back(w);
    for (const GameObject* child : o.children()) collect_wheels(*child, out);
}

}  // namespace

void CarController::describe(Fields& f) {
    Behaviour::describe(f);
    // First, so that fields given next to it in scene data win over the preset.
    described_field<std::string>(f, "preset", [&] { return preset_; }, [&](const std::string& v) { apply_preset(v); });
    f.field("throttle", throttle);
    f.field("brake", brake);
    f.field("steering", steering);
    f.field("handbrake", handbrake);
    f.field("gear", gear);
    f.field("read_device_input", read_device_input);
    f.field("mass", mass);
    f.field("center_of_mass", center_of_mass);
    f.field("torque_curve", torque_curve);
    f.field("idle_rpm", idle_rpm);
    f.field("max_rpm", max_rpm);
    f.field("shift_up_rpm", shift_up_rpm);
    f.field("shift_down_rpm", shift_down_rpm);
    f.field("gear_ratios", gear_ratios);
    f.field("reverse_ratio", reverse_ratio);
    f.field("final_drive", final_drive);
    f.field("max_speed", max_speed);
    f.field("max_reverse_speed", max_reverse_speed);
    f.field("brake_torque", brake_torque);
    f.field("brake_bias", brake_bias);
    f.field("handbrake_torque", handbrake_torque);
    f.field("steering_lock", steering_lock);
    f.field("high_speed_steering", high_speed_steering);
    f.field("steering_rate", steering_rate);
    f.field("grip", grip);
    f.field("rear_grip", rear_grip);
    f.field("drive_axle", drive_axle);
    f.field("suspension_spring", suspension_spring);
    f.field("suspension_damper", suspension_damper);
    f.field("anti_roll", anti_roll);
    f.field("engine_braking", engine_braking);
    f.field("rolling_resistance", rolling_resistance);
    f.field("cornering_limit", cornering_limit);
    f.field("abs", abs);
    f.field("traction_control", traction_control);
    f.field("stability_control", stability_control);
}

bool CarController::apply_preset(const std::string& name) {
    // An empty name only forgets which preset was used; the values it filled in stay.
    if (name.empty()) {
        preset_.clear();
        return true;
    }
    const VehiclePreset* p = find_vehicle_preset(name);
    if (!p) {
        std::string known;
        for (const std::string& n : vehicle_preset_names()) known += (known.empty() ? "" : ", ") + n;
        Log::warning("CarController on '" + game_object().path() + "': unknown preset '" + name + "' (known: " +
                     known + "); the settings stay as they were");
        return false;
    }
    preset_ = p->name;
    mass = p->mass;
    center_of_mass = p->center_of_mass;
    torque_curve = p->torque_curve;
    idle_rpm = p->idle_rpm;
    max_rpm = p->max_rpm;
    shift_up_rpm = p->shift_up_rpm;
    shift_down_rpm = p->shift_down_rpm;
    gear_ratios = p->gear_ratios;
    reverse_ratio = p->reverse_ratio;
    final_drive = p->final_drive;
    max_speed = p->max_speed;
    max_reverse_speed = p->max_reverse_speed;
    brake_torque = p->brake_torque;
    brake_bias = p->brake_bias;
    handbrake_torque = p->handbrake_torque;
    steering_lock = p->steering_lock;
    high_speed_steering = p->high_speed_steering;
    steering_rate = p->steering_rate;
    grip = p->grip;
    rear_grip = p->rear_grip;
    // The enum's numbers must match those of drive_axle, because driven_axle() casts the int back.
    drive_axle = static_cast<int>(p->drive);
    suspension_spring = p->suspension_spring;
    suspension_damper = p->suspension_damper;
    anti_roll = p->anti_roll;
    engine_braking = p->engine_braking;
    rolling_resistance = p->rolling_resistance;
    cornering_limit = p->cornering_limit;
    // Until the first application the values just wait in the fields; start() or fixed_update()
    // hands them on once prepare() has found the body and wheels.
    if (applied_) apply_vehicle();
    return true;
}

RigidBody* CarController::body() const { return body_.get(); }

Vec3 CarController::velocity() const { return body_ ? body_->velocity() : Vec3(0); }
Vec3 CarController::angular_velocity() const { return body_ ? body_->angular_velocity() : Vec3(0); }
Vec3 CarController::forward() const { return transform().forward(); }
Vec3 CarController::right() const { return transform().right(); }
// Only the part of the motion along the nose counts: sliding at 10 m/s, 60 degrees off the nose,
// reads as 5 m/s, and a purely sideways slide as 0.
float CarController::speed() const { return glm::dot(velocity(), forward()); }

// If the body or wheels are not there yet nothing is applied, and fixed_update() tries again every
// step.
void CarController::start() {
    if (prepare() && !applied_) apply_vehicle();
}

// Runs every step but searches for wheels only when the list is empty or a listed wheel is gone or
// disabled. A wheel added beside working ones is therefore picked up at the next rebuild. True
// means there is a body and at least one wheel.
bool CarController::prepare() {
    if (!body_) body_ = game_object().get_component<RigidBody>();
    bool lost = false;
    // Checked through the refs, since the raw pointers in wheels_ cannot tell that their wheel has
    // been destroyed.
    for (const Ref<WheelCollider>& w : wheel_refs_) lost |= !w || !w->is_active_and_enabled();
    if (body_ && (wheels_.empty() || lost)) {
        wheels_.clear();
        collect_wheels(game_object(), wheels_);
        wheel_refs_.assign(wheels_.begin(), wheels_.end());
        // Fresh places also put the traction and anti-lock factors back to 1.
        places_.assign(wheels_.size(), WheelPlace{});
        float mid = 0;
        std::vector<Vec3> local;
        for (WheelCollider* w : wheels_) {
            local.push_back(transform().inverse_transform_point(w->transform().position()));
            mid += local.back().z;
        }
        if (!wheels_.empty()) mid /= static_cast<float>(wheels_.size());
        float front_z = 0, rear_z = 0;
        int fronts = 0, rears = 0;
        for (size_t i = 0; i < wheels_.size(); ++i) {
            WheelPlace& p = places_[i];
            // Wheels are sorted by their place along the car against the mean, with 1 cm of slack.
            // Axles at z 1.4 and -1.2 give a mean of 0.1, so one is front and the other rear. With
            // axles at 1.5, 0 and -1.5 the middle wheels count as both, and so does every wheel
            // when all sit at the same z.
            p.front = local[i].z >= mid - 0.01f;
            p.rear = local[i].z <= mid + 0.01f;
            p.left = local[i].x < 0;
            p.base_forward = wheels_[i]->forward_friction.stiffness;
            p.base_sideways = wheels_[i]->sideways_friction.stiffness;
            if (p.front) front_z += local[i].z, ++fronts;
            if (p.rear) rear_z += local[i].z, ++rears;
        }
        // Distance between the mean front and mean rear positions: 1.4 and -1.2 give 2.6 m. The
        // floor of 0.5 matters when every wheel counts as both, where the distance is 0, because
        // drive() divides by the wheelbase.
        if (fronts && rears) wheelbase_ = std::max(0.5f, front_z / fronts - rear_z / rears);
        // Newly found wheels have not had the suspension values yet. On the very first pass the
        // caller does this instead.
        if (applied_) apply_vehicle();
        // Looked for only along with a wheel rebuild. While it is null, the controller's own aid
        // fields and drive_axle apply.
        if (!settings_) settings_ = game_object().get_component<CarSettings>();
    }
    const char* problem = !body_ ? "needs a RigidBody on the same object"
                          : wheels_.empty() ? "has no wheel colliders below it" : nullptr;
    ready_ = problem == nullptr;
    // One warning per breakdown rather than one per step; the flag clears once the car works
    // again, so a later breakdown is logged too.
    if (problem && !reported_) {
        reported_ = true;
        Log::warning("CarController on '" + game_object().path() + "': " + problem + "; the car does nothing");
    }
    if (!problem) reported_ = false;
    return ready_;
}

// Call only with body_ set. A mass, spring, damper or rolling resistance of 0 leaves whatever
// value the body or wheel has at that moment.
void CarController::apply_vehicle() {
    applied_ = true;
    if (mass > 0) body_->set_mass(mass);
    body_->set_center_of_mass(center_of_mass);
    gearbox_.ratios = gear_ratios;
    gearbox_.reverse_ratio = reverse_ratio;
    gearbox_.final_drive = final_drive;
    gearbox_.shift_up_rpm = shift_up_rpm;
    gearbox_.shift_down_rpm = shift_down_rpm;
    for (WheelCollider* w : wheels_) {
        if (suspension_spring > 0) w->spring = suspension_spring;
        if (suspension_damper > 0) w->damper = suspension_damper;
        if (rolling_resistance > 0) w->rolling_resistance = std::min(rolling_resistance, 0.1f);
    }
}

// Reads the curve as points spread evenly from idle to max rpm and interpolates between
// neighbours. With the default five points, 1300 rpm apart, 2750 rpm lies at 1.5, halfway between
// 360 and 380, and gives 370. Below idle the first point holds, and a curve of one point is flat.
float CarController::engine_torque(float rpm) const {
    // Keeps size() - 1 from wrapping round on an empty curve and the rpm range from being zero or
    // negative in the division.
    if (torque_curve.empty() || !(max_rpm > idle_rpm)) return 0;
    if (rpm >= max_rpm) return 0;  // the limiter
    const float span = static_cast<float>(torque_curve.size() - 1);
    const float at = std::clamp((rpm - idle_rpm) / (max_rpm - idle_rpm), 0.0f, 1.0f) * span;
    const size_t i = std::min(static_cast<size_t>(at), torque_curve.size() - 1);
    const size_t j = std::min(i + 1, torque_curve.size() - 1);
    return std::max(0.0f, torque_curve[i] + (torque_curve[j] - torque_curve[i]) * (at - static_cast<float>(i)));
}

void CarController::read_axes() {
    Input& in = world().input();
    feed(in.get_axis(Input::Axis::vertical), in.get_axis(Input::Axis::horizontal), in.get_axis(Input::Axis::jump));
}

// Steering and handbrake are stored as given; steer() and drive() clean and clamp them. A pedal of
// -1 at 10 m/s brakes fully, and once the car is at 1 m/s or less the same pedal selects reverse
// and becomes throttle. A released pedal leaves the gear as it was.
void CarController::feed(float pedal, float steer, float hand) {
    if (!std::isfinite(pedal)) pedal = 0;
    steering = steer;
    handbrake = hand;
    const float s = speed();
    // Both are cleared first, so that a change from braking to driving leaves no old brake or
    // throttle behind.
    throttle = brake = 0;
    if (pedal > 0) {
        if (s < -1) brake = pedal;
        else gear = 1, throttle = pedal;
    } else if (pedal < 0) {
        if (s > 1) brake = -pedal;
        else gear = -1, throttle = -pedal;
    }
}

void CarController::fixed_update() {
    if (!prepare()) return;
    // Catches a car whose body or wheels turned up only after start().
    if (!applied_) apply_vehicle();
    const float dt = world().time().delta_time;
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0)) return;
    if (read_device_input) read_axes();
    // Nothing moves the body until the physics step: one reading serves the whole step.
    const float v = speed();
    steer(dt, v);
    drive(dt, v);
    fit_anti_roll_bars();
}

float CarController::steer_limit() const { return steer_limit_at(speed()); }

float CarController::steer_limit_at(float v) const {
    const float top = std::max(max_speed, 1.0f);
    float lock = steering_lock * (1 + (clean01(high_speed_steering) - 1) * clean01(std::abs(v * 3.6f) / top));
    // Past the speed where the lock would pull harder than cornering_limit, ease it to that pull.
    if (cornering_limit > 0 && v * v > 1e-4f)
        lock = std::min(lock, glm::degrees(std::atan(wheelbase_ * cornering_limit / (v * v))));
    return lock;
}

void CarController::steer(float dt, float v) {
    const float wanted = (std::isfinite(steering) ? std::clamp(steering, -1.0f, 1.0f) : 0.0f) * steer_limit_at(v);
    // The rate counts in full locks, not in the reduced limit: 2.5 locks of 35 degrees turn the
    // wheels 1.75 degrees in a 0.02 s step. At speed the smaller limit is thus reached sooner.
    steer_angle_ = move_towards(steer_angle_, wanted, std::max(steering_rate, 0.01f) * steering_lock * dt);
    for (size_t i = 0; i < wheels_.size(); ++i)
        if (places_[i].front) wheels_[i]->steer_angle = steer_angle_;
}

DriveAxle CarController::driven_axle() const {
    CarSettings* s = settings_.get();
    int axle = drive_axle;
    // Mode 0 leaves the choice to drive_axle; modes 1, 2 and 3 shift down to rear, front and all.
    if (s && s->traction_axle_mode() != 0) axle = s->traction_axle_mode() - 1;
    return static_cast<DriveAxle>(std::clamp(axle, 0, 2));
}

bool CarController::driven(const WheelPlace& p, DriveAxle axle) {
    switch (axle) {
        case DriveAxle::front: return p.front;
        case DriveAxle::all: return true;
        default: return p.rear;
    }
}

// Works from the wheels to the engine and back: wheel rpm gives engine rpm, that gives torque, and
// the torque is split over the driven wheels. The local pedal is trimmed on the way by the speed
// cap and stability control, while the throttle field stays as the driver set it.
void CarController::drive(float dt, float v) {
    CarSettings* s = settings_.get();
    const DriveAxle axle = driven_axle();
    const bool anti_lock = s ? s->abs_active() : abs;
    const bool traction = s ? s->traction_control : traction_control;
    const bool stability = s ? s->stability_control : stability_control;

    // The engine turns with the driven wheels through the current gear.
    float wheel_rpm = 0;
    int n_driven = 0;
    for (size_t i = 0; i < wheels_.size(); ++i)
        if (driven(places_[i], axle)) wheel_rpm += wheels_[i]->rpm(), ++n_driven;
    if (n_driven) wheel_rpm /= static_cast<float>(n_driven);
    // Rolling against the gear faster than a walk (back down a hill in a forward
    // gear) the wheels do not spin the engine up and the box does not shift:
    // the throttle holds the car first, as a biting clutch would, and once it
    // is nearly still the engine pulls away.
    const int selected = std::clamp(gear, -1, 1);
    const bool against_roll = selected != 0 && v * static_cast<float>(selected) < -1.0f;
    gearbox_.update(selected, against_roll ? 0.0f : std::abs(wheel_rpm * gearbox_.ratio()), dt);
    // Read again after update(), which may have changed gear.
    const float ratio = gearbox_.ratio();
    float pedal = clean01(throttle);
    if (gearbox_.gear() == 0) {
        // In neutral the engine revs freely towards at most 70% of its range: full throttle aims
        // for 4440 rpm at the defaults, changing by 8000 rpm per second. The max() lifts the
        // initial 0 to idle.
        engine_rpm_ = move_towards(std::max(engine_rpm_, idle_rpm), idle_rpm + pedal * (max_rpm - idle_rpm) * 0.7f,
                                   8000 * dt);
    } else {
        engine_rpm_ = against_roll ? idle_rpm : std::max(idle_rpm, std::abs(wheel_rpm * ratio));
    }
    const float kmh = v * 3.6f;  // as speed_kmh()
    // Cutting the pedal to exactly 0 also switches on the engine drag below, which helps hold the
    // car at its top speed.
    if ((gearbox_.gear() > 0 && kmh >= max_speed) || (gearbox_.gear() < 0 && -kmh >= max_reverse_speed)) pedal = 0;

    // Stability control: a nose that swings round faster than the steering
    // asks gets the outer front wheel braked and the throttle eased.
    float correction = 0;  // + brakes the front left, - the front right
    if (stability && std::abs(v) > 3 && gearbox_.gear() > 0) {
        const float yaw = glm::dot(angular_velocity(), transform().up());
        // The yaw rate a car would have if it simply followed its front wheels: 10 m/s at 10
        // degrees with a 2.5 m wheelbase asks for about 0.7 rad/s.
        const float asked = v * std::tan(glm::radians(steer_angle_)) / wheelbase_;
        const float excess = std::abs(yaw) - std::abs(asked) - 0.2f;
        // Acts only when the car turns the way it is steered, or the wheels are straight; under
        // opposite lock the driver is already correcting. An excess of 0.4 rad/s gives a
        // correction of 0.6, and from about 0.67 it is full.
        if (excess > 0 && yaw * asked >= 0) {
            correction = sign(yaw) * std::min(1.0f, excess * 1.5f);
            pedal *= 0.5f;
        }
    }

    const float torque = gearbox_.shifting() || gearbox_.gear() == 0 ? 0.0f : engine_torque(engine_rpm_) * pedal;
    // The ratio multiplies the torque and its sign sets the direction: 370 N·m through a ratio of
    // 10 on two driven wheels gives 1850 N·m each.
    const float per_wheel = n_driven ? torque * ratio / static_cast<float>(n_driven) : 0.0f;
    const float foot = against_roll ? std::max(clean01(brake), pedal) : clean01(brake);
    // The driving buttons raise the handbrake along with the reverse pedal; backing
    // up under power it lets go, or the rear wheels would fight the engine.
    const bool backing_up = gearbox_.gear() < 0 && clean01(throttle) > 0;
    // backing_up looks at the throttle, not the trimmed pedal, so the handbrake stays released
    // when the reverse speed cap cuts the power.
    const float hand = std::isfinite(handbrake) && !backing_up ? std::clamp(handbrake, 0.0f, 1.0f) : 0.0f;
    // A shut engine drags the more the faster it turns; a third of it stays at idle,
    // so a car let go comes to rest instead of creeping on.
    const float drag =
        engine_braking * (0.3f + 0.7f * clean01((engine_rpm_ - idle_rpm) / std::max(max_rpm - idle_rpm, 1.0f)));
    // Engine drag reaches the wheels as brake torque, hence the ratio without its sign. With 150
    // N·m of engine braking, idle leaves 45, which a ratio of 10 turns into 225 on each of two
    // driven wheels.
    const float coast = pedal == 0 && gearbox_.gear() != 0 && n_driven
                            ? drag * std::abs(ratio) / static_cast<float>(n_driven) : 0.0f;
    for (size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider& w = *wheels_[i];
        WheelPlace& p = places_[i];
        // rear_grip goes only to wheels that are purely rear; one that counts as both axles gets
        // plain grip.
        w.forward_friction.stiffness = p.base_forward * grip * (p.rear && !p.front ? rear_grip : 1.0f);
        w.sideways_friction.stiffness = p.base_sideways * grip * (p.rear && !p.front ? rear_grip : 1.0f);
        WheelHit hit;
        // The hit is used below only when this is true.
        const bool grounded = w.get_ground_hit(hit);
        const bool is_driven = driven(p, axle);
        float motor = is_driven ? per_wheel : 0.0f;
        if (traction && motor != 0 && grounded && !against_roll) {  // rolling against the torque is no wheelspin
            // Past the grip peak the tyre pulls less the more it spins: ease the torque back to it.
            const float over = hit.forward_slip * sign(motor) / w.forward_friction.extremum_slip - 1;
            // Torque falls faster the further the slip is past the peak and returns at a steady
            // rate. With a peak of 0.4, a slip of 0.6 is 0.5 over and takes off 0.04 in a 0.02 s
            // step. The floor of 0.3 keeps some drive.
            p.traction = over > 0 ? std::max(0.3f, p.traction - 4 * dt * over) : std::min(1.0f, p.traction + 2 * dt);
            motor *= p.traction;
        } else {
            p.traction = 1;
        }
        // Doubling the share keeps brake_torque the mean per wheel: a bias of 0.6 gives 1.2 in
        // front and 0.8 behind, so 3000 and 2000 N·m from 2500.
        const float share = p.front && p.rear ? 1.0f : 2 * (p.front ? brake_bias : 1 - brake_bias);
        float braking = foot * brake_torque * share;
        // Anti-lock: ease off while the tyre slides past its grip peak, come back once it rolls.
        const float peak = w.forward_friction.extremum_slip;
        // The factor halves each step while the tyre slides, down to 0.05, but climbs back by only
        // 0.08 per 0.02 s step. Between half the peak and the peak it holds, so the brake does not
        // flutter around one threshold.
        if (anti_lock && braking > 0 && grounded && hit.forward_slip < -peak)
            p.anti_lock = std::max(0.05f, p.anti_lock * 0.5f);
        else if (!grounded || hit.forward_slip > -0.5f * peak)
            p.anti_lock = std::min(1.0f, p.anti_lock + 4 * dt);
        braking *= anti_lock ? p.anti_lock : 1.0f;
        // Added after the anti-lock factor, as are the engine drag and the stability braking, so
        // that factor does not weaken them and the handbrake can still lock the rear wheels.
        if (p.rear) braking += hand * handbrake_torque;
        if (is_driven) braking += coast;
        // Picks the front wheel on the side the sign names. A correction of 0.6 with 2500 N·m
        // brakes adds 1050 N·m there.
        if (p.front && correction != 0 && (correction > 0) == p.left)
            braking += std::abs(correction) * brake_torque * 0.7f;
        w.motor_torque = motor;
        w.brake_torque = braking;
    }
}

void CarController::fit_anti_roll_bars() {
    CarSettings* s = settings_.get();
    const float stiffness = std::max(0.0f, anti_roll * (s ? s->stabilizer_factor() : 1.0f));
    // Cleared first, so a wheel that no longer has a partner across its axle does not keep last
    // step's bar.
    for (WheelCollider* w : wheels_) w->anti_roll = 0;
    // The bar works inside the wheels' own step, on the compressions sensed in it.
    for (int axle = 0; axle < 2; ++axle) {
        WheelCollider* left = nullptr;
        WheelCollider* right = nullptr;
        for (size_t i = 0; i < wheels_.size(); ++i) {
            if (!(axle == 0 ? places_[i].front : places_[i].rear)) continue;
            (places_[i].left ? left : right) = wheels_[i];
        }
        // A bar needs a wheel on both sides. Where an axle has several on one side, the last in
        // the list is the one paired.
        if (!left || !right) continue;
        left->anti_roll = right->anti_roll = std::isfinite(stiffness) ? stiffness : 0.0f;
        left->anti_roll_partner = right;
        right->anti_roll_partner = left;
    }
}

}  // namespace engine
