#include <gtest/gtest.h>

#include "game/rescue/loading_spot.h"
#include "platform/physics/collider.h"
#include "platform/vehicle/car_rig.h"
#include "platform/vehicle/path_follower.h"

using namespace engine;

namespace {

// An ambulance (root tagged "bus") standing on the spot, a stretcher path
// that waits switched off and the glowing marker.
struct SpotYard {
    testing_support::TestWorld w;
    CarController* car = nullptr;
    LoadingSpot* spot = nullptr;
    GameObject* marker = nullptr;
    PathFollower* trolley = nullptr;

    SpotYard() {
        vehicle_test::make_ground(w.world());
        car = &vehicle_test::make_car(w.world(), "Ambulance");
        car->game_object().set_tag("bus");
        GameObject& stretcher = w->create_object("Stretcher");
        trolley = &stretcher.add_component<PathFollower>();
        trolley->set_enabled(false);
        marker = &w->create_object("Marker");
        GameObject& s = w->create_object("Loading Spot");
        spot = &s.add_component<LoadingSpot>();
        spot->trolley = trolley;
        spot->marker = marker;
        w.frames(1, 0.02f);
    }
    // The vehicle moving at `velocity` (m/s, world; it faces +z) as the spot sees it.
    void on_spot_at(Vec3 velocity) {
        car->body()->set_velocity(velocity);
        spot->on_trigger_stay(*car->game_object().find_child("Hull")->get_component<Collider>());
    }
};

}  // namespace

// Loading starts only with the vehicle at rest, however it moves: forward,
// reversing fast or sliding sideways onto the spot all pass over it.
TEST(LoadingSpot, StartsOnlyWithTheVehicleAtRest) {
    struct Case {
        const char* what;
        Vec3 velocity;  // m/s
        bool loads;
    };
    const Case cases[] = {
        {"at rest", {0, 0, 0}, true},
        {"creeping forward", {0, 0, 0.6f}, true},
        {"creeping back", {0, 0, -0.6f}, true},
        {"driving on", {0, 0, 5}, false},
        {"reversing fast", {0, 0, -5}, false},
        {"reversing just too fast", {0, 0, -1.2f}, false},
        {"sliding sideways", {4, 0, 0}, false},
        {"creeping forward while sliding sideways", {-0.8f, 0, 0.8f}, false},
    };
    for (const Case& c : cases) {
        SpotYard yard;
        yard.on_spot_at(c.velocity);
        EXPECT_EQ(yard.spot->loading, c.loads) << c.what;
        EXPECT_EQ(yard.trolley->enabled(), c.loads) << c.what;
        EXPECT_EQ(yard.marker->active_self(), !c.loads) << c.what;
        if (c.loads) EXPECT_FLOAT_EQ(yard.car->brake, 1) << c.what;  // held there while it loads
    }
}
