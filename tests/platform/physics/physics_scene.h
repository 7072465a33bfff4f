/*
 * Gives the tests scenes with easy numbers: the ground's top is at y = 0 and a frame lasts 0.02 s,
 * so expected positions can be worked out by hand. The builders return the new object for further
 * set-up. A Listener on either side of a contact keeps counters, the latest partner and an ordered
 * list of events, which a test reads after stepping.
 */
#pragma once
// Small scenes for the physics tests: ground, crates, zones, and a behaviour
// that writes down every trigger and contact it hears.
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "support/test_world.h"

namespace physics_test {

using namespace engine;

class Listener : public Behaviour {
    ENGINE_COMPONENT(Listener)
public:
    int enters = 0, stays = 0, exits = 0, hits = 0;
    // Stays are left out, since one for each step would bury the enters and exits; they are only
    // counted.
    std::vector<std::string> events;  // "enter Truck/Hull", ...
    Collider* last_other = nullptr;
    Vec3 last_relative_velocity{0};
    Vec3 last_point{0};
    std::string last_root;
    void on_trigger_enter(Collider& c) override { note("enter", c, enters); }
    void on_trigger_stay(Collider& c) override { note("stay", c, stays); }
    void on_trigger_exit(Collider& c) override { note("exit", c, exits); }
    void on_collision_enter(Collision& c) override {
        ++hits;
        last_other = &c.collider();
        last_root = c.root().name();
        last_relative_velocity = c.relative_velocity();
        last_point = c.point();
        events.push_back("hit " + c.name());
    }

private:
    // Shared by the three trigger callbacks; each passes its own counter by reference, so the
    // count and the last_ fields change together.
    void note(const char* what, Collider& c, int& count) {
        ++count;
        last_other = &c;
        last_root = c.root().name();
        if (std::string(what) != "stay") events.push_back(std::string(what) + " " + c.game_object().path());
    }
};

inline GameObject& ground(testing_support::TestWorld& w, float size = 200) {
    GameObject& g = w->create_object("Ground");
    // The box is 1 m thick, so its centre sits half a metre down to bring the top to y = 0.
    g.transform().set_position({0, -0.5f, 0});
    g.add_component<BoxCollider>().set_size({size, 1, size});
    return g;
}

inline GameObject& crate(testing_support::TestWorld& w, const std::string& name, Vec3 at, float mass = 1) {
    GameObject& o = w->create_object(name);
    o.transform().set_position(at);
    o.add_component<RigidBody>().set_mass(mass);
    o.add_component<BoxCollider>();
    return o;
}

// Has no RigidBody, so the zone is a static trigger.
inline GameObject& zone(testing_support::TestWorld& w, const std::string& name, Vec3 at, Vec3 size) {
    GameObject& o = w->create_object(name);
    o.transform().set_position(at);
    auto& box = o.add_component<BoxCollider>();
    box.set_size(size);
    box.set_trigger(true);
    return o;
}

// Steps the loop in frames of exactly one physics step.
inline void steps(testing_support::TestWorld& w, int n) { w.frames(n, 0.02f); }

}  // namespace physics_test
