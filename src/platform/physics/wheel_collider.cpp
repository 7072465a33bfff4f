#include "platform/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/collider.h"
#include "platform/physics/described_field.h"
#include "platform/physics/physics_entry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace engine {

ENGINE_REGISTER(WheelCollider);

namespace {
// Below this speed (m/s) slip is measured against it, so that slip stays finite.
constexpr float kSlipSpeed = 1.0f;
// Below this speed (m/s) a held tyre sticks like static friction.
constexpr float kHoldSpeed = 0.5f;
// Ground steeper than this (cosine of its slope against the wheel's up) is a
// wall or a trunk: the body's collider meets it, not the tyre.
constexpr float kSteepest = 0.35f;
// A bottomed-out wheel pushes the body out of the ground at most this fast (m/s).
constexpr float kMaxPushOut = 1.0f;
// A spring carries no more than this many times its wheel's share of the body's
// weight, a bottomed-out wheel no more than this many times the whole weight: a
// wheel on a corner of a body spun by a crash would otherwise kick it into the air.
constexpr float kMaxLoad = 5.0f;
constexpr float kTwoPi = 6.2831853f;

float sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

void curve_field(Fields& f, const char* name, WheelFrictionCurve& curve, const Component& owner) {
    described_field<std::vector<float>>(f, name, [&] { return curve.to_list(); }, [&](const std::vector<float>& v) {
        std::string why;
        if (!curve.from_list(v, why))
            Log::warning("WheelCollider on '" + owner.game_object().path() + "': " + name + ": " + why +
                         "; the curve is unchanged");
    });
}
}  // namespace

void WheelCollider::describe(Fields& f) {
    Component::describe(f);
    f.field("radius", radius);
    f.field("suspension_distance", suspension_distance);
    f.field("spring", spring);
    f.field("damper", damper);
    f.field("target_position", target_position);
    f.field("center", center);
    f.field("mass", mass);
    curve_field(f, "forward_friction", forward_friction, *this);
    curve_field(f, "sideways_friction", sideways_friction, *this);
    f.field("rolling_resistance", rolling_resistance);
    f.field("motor_torque", motor_torque);
    f.field("brake_torque", brake_torque);
    f.field("steer_angle", steer_angle);
    f.field("anti_roll", anti_roll);
    f.field("anti_roll_partner", anti_roll_partner);
}

void WheelCollider::on_enable() {
    travel_ = suspension_distance;
    world().system<PhysicsWorld>().add_wheel(*this);
}

void WheelCollider::on_disable() {
    if (physics_) physics_->remove_wheel(*this);
    grounded_ = false;
    rpm_ = omega_ = load_ = 0;
    hit_ = WheelHit{};
}

bool WheelCollider::get_ground_hit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

void WheelCollider::get_world_pose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    const Quat rot = t.rotation();
    const Vec3 up = rot * Vec3(0, 1, 0);
    position = t.position() + rot * center - up * std::clamp(travel_, 0.0f, std::max(suspension_distance, 0.0f));
    // Turns about the object's own up and side axes: no axis to normalise.
    const float steer = glm::radians(steer_angle) * 0.5f, spin = glm::radians(spin_) * 0.5f;
    rotation = rot * Quat(std::cos(steer), 0, std::sin(steer), 0) * Quat(std::cos(spin), std::sin(spin), 0, 0);
}

float WheelCollider::compression() const {
    if (!grounded_ || !(suspension_distance > 0)) return grounded_ ? 1.0f : 0.0f;
    return std::clamp(1 - travel_ / suspension_distance, 0.0f, 1.0f);
}

bool WheelCollider::check_data() {
    std::string problem;
    auto bad = [](float v) { return !std::isfinite(v); };
    if (!owner_) problem = "there is no rigid body on it or above it";
    else if (!owner_->bullet_body()) problem = "the rigid body above it is inert";
    else if (owner_->is_kinematic()) problem = "the rigid body above it is kinematic";
    else if (bad(radius) || radius <= 0) problem = "radius " + std::to_string(radius) + " is not above zero";
    else if (bad(suspension_distance) || suspension_distance < 0) problem = "suspension distance is negative";
    else if (bad(spring) || bad(damper) || spring < 0 || damper < 0) problem = "spring and damper must not be negative";
    else if (bad(target_position) || target_position < 0 || target_position > 1) problem = "target position is outside 0..1";
    else if (bad(mass) || mass <= 0) problem = "mass " + std::to_string(mass) + " is not above zero";
    else if (!finite(center)) problem = "center is not a number";
    else if (bad(motor_torque) || bad(brake_torque) || bad(steer_angle) || bad(rolling_resistance))
        problem = "a torque or the steer angle is not a number";
    else if (bad(anti_roll) || anti_roll < 0) problem = "anti-roll stiffness is negative";
    else if (auto p = forward_friction.problem(); !p.empty()) problem = "forward friction: " + p;
    else if (auto q = sideways_friction.problem(); !q.empty()) problem = "sideways friction: " + q;
    if (problem.empty()) {
        reported_.clear();
        return true;
    }
    if (problem != reported_) {
        reported_ = problem;
        Log::warning("WheelCollider on '" + game_object().path() + "': " + problem + "; the wheel does nothing");
    }
    return false;
}

bool WheelCollider::inputs_changed() const {
    return motor_torque != last_motor_ || brake_torque != last_brake_ || steer_angle != last_steer_;
}

bool WheelCollider::aim(Vec3& from, Vec3& way, float& reach) {
    grounded_ = false;
    working_ = check_data();
    if (!working_) {
        rpm_ = omega_ = load_ = 0;
        hit_ = WheelHit{};
        return false;
    }
    const Transform& t = transform();
    const Quat rot = t.rotation();
    up_ = rot * Vec3(0, 1, 0);
    top_ = t.position() + rot * center;
    forward_ = angle_axis_degrees(steer_angle, up_) * (rot * Vec3(0, 0, 1));
    from = top_;
    way = -up_;
    reach = suspension_distance + radius;
    return true;
}

void WheelCollider::land(PhysicsWorld& physics, std::optional<RaycastHit> hit) {
    if (find_ground(physics, hit)) {
        grounded_ = true;
        hit_distance_ = hit->distance;
        travel_ = std::clamp(hit->distance - radius, 0.0f, suspension_distance);
        hit_.collider = hit->collider;
        hit_.point = hit->point;
        hit_.normal = hit->normal;
        ++owner_->entry()->grounded_wheels;
    } else {
        travel_ = suspension_distance;
        hit_ = WheelHit{};
        load_ = 0;
    }
}

bool WheelCollider::find_ground(PhysicsWorld& physics, std::optional<RaycastHit>& hit) const {
    // Steep faces are looked past, to the ground behind them; a few at most.
    // The first ray, straight down from the top, has been cast: `hit`.
    const float reach = suspension_distance + radius;
    float gone = 0;
    for (int tries = 0; tries < 3 && gone < reach; ++tries) {
        if (tries > 0) hit = physics.raycast(top_ - up_ * gone, -up_, reach - gone, {.ignore = owner_->entry()});
        if (!hit) return false;
        hit->distance += gone;
        if (glm::dot(hit->normal, up_) >= kSteepest) return true;
        gone = hit->distance + 0.01f;
    }
    return false;
}

void WheelCollider::spin_free(float dt) {
    const float inertia_ = inertia();
    float w = omega_ + dt * motor_torque / inertia_;
    const float slow = dt * (std::max(brake_torque, 0.0f) + 0.5f) / inertia_;  // bearings take a little
    w = std::abs(w) <= slow ? 0.0f : w - sign(w) * slow;
    omega_ = w;
}

float WheelCollider::longitudinal(float dt, float v, float share, float gravity_along, bool& locked) {
    const float r = radius;
    const float wheel_inertia = inertia();
    const float n = load_;
    const float den = std::max(std::abs(v), kSlipSpeed);
    const float resist = std::max(brake_torque, 0.0f) + rolling_resistance * n * r;
    const float w_start = omega_;
    // With the wheel held still the tyre slides (or, nearly still, sticks and
    // holds the car against the slope too); the brake holds if it can give the
    // torque that keeps the wheel still through the step.
    float held = -sign(v) * forward_friction.evaluate(v / den) * n;
    held = std::clamp(held, -share * std::abs(v) / dt, share * std::abs(v) / dt);
    if (std::abs(v) < kHoldSpeed) {
        const float limit = forward_friction.peak() * n;
        held = std::clamp(-share * (v / dt + gravity_along), -limit, limit);
    }
    const float hold = motor_torque - held * r + wheel_inertia * w_start / dt;
    if (std::abs(hold) <= resist) {
        locked = true;
        omega_ = spin_before_tyre_ = 0;
        hit_.forward_slip = -v / den;
        return held;
    }
    locked = false;
    const float turn = hold > 0 ? 1.0f : -1.0f;  // the way the wheel turns against the brake
    const float w0 = w_start + dt * (motor_torque - turn * resist) / wheel_inertia;
    spin_before_tyre_ = w0;
    // The ground's pull and the spin it leaves must agree at the end of the step.
    float w = forward_friction.spin_after_pull(w0, v, den, r, dt * r * n / wheel_inertia);
    if (resist > 0 && turn * w < 0) w = 0;  // a brake stops the wheel, never turns it round
    omega_ = w;
    hit_.forward_slip = (w * r - v) / den;
    return wheel_inertia * (w0 - w) / (dt * r);
}

float WheelCollider::lateral(float dt, float v_lat, float v_long, float share, float gravity_across) {
    const float n = load_;
    const float den = std::max(std::abs(v_long), kSlipSpeed);
    const float alpha = std::atan(v_lat / den);
    hit_.sideways_slip = alpha;
    const float cap = share * std::abs(v_lat) / dt;  // never push it past standing still
    float f = std::clamp(-sign(v_lat) * sideways_friction.evaluate(alpha) * n, -cap, cap);
    const float speed = std::hypot(v_long, v_lat);
    if (speed < 2 * kHoldSpeed) {
        const float limit = sideways_friction.peak() * n;
        const float hold = std::clamp(-share * (v_lat / dt + gravity_across), -limit, limit);
        const float blend = std::clamp((speed - kHoldSpeed) / kHoldSpeed, 0.0f, 1.0f);
        f = hold + (f - hold) * blend;
    }
    return f;
}

void WheelCollider::drive(float dt, Vec3 gravity) {
    if (!working_) return;
    btRigidBody* body = owner_->bullet_body();
    const bool changed = inputs_changed();
    last_motor_ = motor_torque;
    last_brake_ = brake_torque;
    last_steer_ = steer_angle;
    if (!body->isActive()) {
        if (!changed && motor_torque == 0) {
            // Parked: it stays put until someone drives it.
            omega_ = rpm_ = 0;
            return;
        }
        body->activate(true);
    }
    if (!grounded_) {
        load_ = 0;
        spin_free(dt);
    } else {
        push(dt, *body, gravity);
    }
    rpm_ = omega_ * 60.0f / kTwoPi;
    spin_ = std::fmod(spin_ + glm::degrees(omega_ * dt), 360.0f);
}

float WheelCollider::bar_force() const {
    const WheelCollider* other = anti_roll_partner.get();
    if (!(anti_roll > 0) || !other || other == this || other->owner_ != owner_ || !other->working_) return 0;
    // Every wheel of the body was sensed before any of them pushes: both readings are this step's.
    return anti_roll * (compression() - other->compression());
}

float WheelCollider::bump_stop(float dt, btRigidBody& body, const btVector3& rel, float past, float q_dot, float share,
                               float spring_load) const {
    // The mass this corner moves when pushed up: the body turns as well as rises, so a
    // corner with few wheels down moves far less than the body's mass. No more than
    // the wheel's share, so wheels bottoming out together do not stop the body twice.
    const float denominator = body.computeImpulseDenominator(body.getCenterOfMassPosition() + rel, to_bt(up_));
    const float corner = denominator > 0 && std::isfinite(denominator) ? 1 / denominator : share;
    const float m = std::min(share, corner);
    // The corner ends the step rising out of the ground at no more than kMaxPushOut: a
    // push that only added speed each step would keep lifting a corner the body pivots
    // on, and throw the body. Less what the spring and damper give already.
    const float rise = std::min(0.2f * past / dt, kMaxPushOut);
    const float wanted = m * (q_dot + rise) / dt;
    return std::max(0.0f, wanted - std::max(spring_load, 0.0f));
}

void WheelCollider::push(float dt, btRigidBody& body, Vec3 gravity) {
    const float d = suspension_distance;
    const Vec3 point = hit_.point, n = hit_.normal;
    const btVector3 rel = to_bt(point) - body.getCenterOfMassPosition();
    Vec3 v = to_vec(body.getVelocityInLocalPoint(rel));
    btRigidBody* ground = nullptr;
    if (PhysicsEntry* ge = hit_.collider ? hit_.collider->entry() : nullptr) ground = ge->rigid();
    btVector3 ground_rel(0, 0, 0);
    if (ground) {
        ground_rel = to_bt(point) - ground->getCenterOfMassPosition();
        v -= to_vec(ground->getVelocityInLocalPoint(ground_rel));
    }
    const int sharing = std::max(1, owner_->entry()->grounded_wheels);
    const float share = owner_->mass() / static_cast<float>(sharing);

    // Suspension.
    const float q = d + radius - hit_distance_;  // compression, past d when bottomed out
    const float q_dot = -glm::dot(v, up_);
    const float weight = std::max(glm::length(gravity), 9.81f);
    float load = std::clamp(spring * (q - target_position * d) + damper * q_dot + bar_force(), 0.0f,
                            kMaxLoad * share * weight);
    // The bump stop pushes no more than stops the corner, so it may bear more than a share.
    if (q > d) load = std::min(load + bump_stop(dt, body, rel, q - d, q_dot, share, load), kMaxLoad * owner_->mass() * weight);
    load_ = load;

    // Tyre, in the ground plane.
    Vec3 fwd = forward_ - n * glm::dot(forward_, n);
    if (glm::length(fwd) < 1e-4f) fwd = glm::cross(up_, n);
    fwd = glm::normalize(fwd);
    const Vec3 side = glm::cross(n, fwd);
    const float v_long = glm::dot(v, fwd), v_lat = glm::dot(v, side);
    const Vec3 g = owner_->use_gravity() ? gravity : Vec3(0);
    bool locked = false;
    float fx = longitudinal(dt, v_long, share, glm::dot(g, fwd), locked);
    float fy = lateral(dt, v_lat, v_long, share, glm::dot(g, side));
    // One patch of rubber grips only so much in all directions together.
    const float fx_max = forward_friction.peak() * load_, fy_max = sideways_friction.peak() * load_;
    if (fx_max > 0 && fy_max > 0) {
        const float e = (fx / fx_max) * (fx / fx_max) + (fy / fy_max) * (fy / fy_max);
        if (e > 1) {
            const float s = 1 / std::sqrt(e);
            fx *= s;
            fy *= s;
            if (!locked) omega_ = spin_before_tyre_ - dt * radius * fx / inertia();
        }
    } else {
        fx = fy = 0;
    }
    const Vec3 force = up_ * load_ + fwd * fx + side * fy;
    if (!finite(force)) return;
    body.applyForce(to_bt(force), rel);
    if (ground && !ground->isStaticOrKinematicObject()) {
        ground->applyForce(to_bt(-force), ground_rel);
        ground->activate();
    }
    hit_.force = load_;
    hit_.forward_dir = fwd;
    hit_.sideways_dir = side;
}

}  // namespace engine
