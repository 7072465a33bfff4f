// The farm animals and the transport truck as the levels use them: each animal
// walks into a zone and up the truck's ramp through its character controller,
// carries the clips the joystick plays, and the truck drives away once the
// loading has taken its back door and released it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../../platform/physics/physics_scene.h"
#include "platform/anim/animation.h"
#include "platform/core/content.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"

using namespace engine;
using physics_test::Listener;

namespace {

struct AnimalCase {
    const char* prefab;
    const char* tag;
    std::vector<const char*> clips;
};

const AnimalCase kAnimals[] = {
    {"Cow", "Cow", {"idle1", "idle2", "idle3", "walk", "trot", "run", "Jump", "attack"}},
    {"Horse", "horse", {"Idlle", "Idle01", "Idle02", "Tarsus", "Trot", "WalkBack", "Jump", "attack"}},
    {"Goat", "Goat", {"idle1", "idle2", "idle3", "walk", "trot", "run", "Jump", "attack", "angry1"}},
    {"Zebra", "Zebra", {"idle1", "idle2", "idle3", "walk", "trot", "run", "Jump", "attack", "idleLookAround"}},
};

// The truck at rest (origin 0.6 m up) facing +z, its ramp's foot near z -6.9.
class Farmyard {
public:
    explicit Farmyard(const std::string& objects) {
        auto content = std::make_shared<Content>();
        std::string why;
        EXPECT_TRUE(content->open(default_content_root() / "farm", why)) << why;
        w->scenes().set_content(content);
        EXPECT_TRUE(w.load(R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [400, 1, 400]}]},)" +
                           objects + "]}"));
        w.frames(2);
    }
    // Walks `who` forward along +z, `metres_per_frame` a frame, as the joystick moves it.
    void walk(CharacterController& cc, float metres_per_frame, int frames) {
        for (int i = 0; i < frames; ++i) {
            cc.move({0, 0, metres_per_frame});
            w.frames(1);
        }
    }
    testing_support::TestWorld w;
};

std::string truck_and(const char* animal, float animal_z) {
    std::ostringstream s;
    s << R"({"prefab": "TransportTruck", "name": "Truck", "position": [0, 0.6, 0]},
            {"prefab": ")" << animal << R"(", "name": "Walker", "position": [0, 0, )" << animal_z << "]}";
    return s.str();
}

}  // namespace

TEST(FarmAnimals, CarryTheirTagControllerAndEveryClipTheGamePlays) {
    for (const AnimalCase& a : kAnimals) {
        SCOPED_TRACE(a.prefab);
        Farmyard yard(std::string(R"({"prefab": ")") + a.prefab + R"(", "name": "Walker"})");
        GameObject& walker = yard.w.object("Walker");
        EXPECT_EQ(walker.tag(), a.tag);
        ASSERT_NE(walker.get_component<CharacterController>(), nullptr);
        const Animation* anim = walker.get_component<Animation>();
        ASSERT_NE(anim, nullptr);
        for (const char* clip : a.clips) {
            const AnimationClip* c = anim->player().clip(clip);
            ASSERT_NE(c, nullptr) << clip;
            const bool action = std::string(clip) == "Jump" || std::string(clip) == "attack";
            EXPECT_EQ(c->loop, !action) << clip;
        }
        EXPECT_NEAR(anim->length("Jump"), 0.8f, 0.05f);
        EXPECT_NEAR(anim->length("attack"), 1.0f, 0.05f);
        EXPECT_EQ(anim->current_clip(), a.clips[0]);  // an idle while it waits
    }
}

// A zone at the ramp's foot hears each animal walk in through move(), and the
// ramp carries it up to the bed (1.3 m above the ground) with no jump.
TEST(FarmAnimals, WalkIntoTheLoadingZoneAndUpTheRamp) {
    for (const AnimalCase& a : kAnimals) {
        SCOPED_TRACE(a.prefab);
        Farmyard yard(truck_and(a.prefab, -14) + R"(,
          {"name": "Loading Zone", "position": [0, 1, -8], "components": [
            {"class": "BoxCollider", "is_trigger": true, "size": [3, 2, 2]}]})");
        const Listener& heard = yard.w.object("Loading Zone").add_component<Listener>();
        auto& cc = *yard.w.object("Walker").get_component<CharacterController>();
        cc.move({0, -0.1f, 0});
        yard.walk(cc, 0.05f, 120);  // 6 m: into the zone, short of the ramp
        EXPECT_EQ(heard.enters, 1);
        EXPECT_EQ(heard.last_root, "Walker");

        yard.walk(cc, 0.05f, 160);  // on up the ramp
        const Vec3 at = yard.w.object("Walker").transform().position();
        EXPECT_GT(at.z, -4.5f);
        EXPECT_NEAR(at.y, 1.3f, 0.15f);
        EXPECT_TRUE(cc.is_grounded());
    }
}

TEST(TransportTruck, WaitsKinematicThenDrivesOffWithoutItsRamp) {
    Farmyard yard(R"({"prefab": "TransportTruck", "name": "Truck", "position": [0, 0.6, 0]})");
    GameObject& truck = yard.w.object("Truck");
    EXPECT_EQ(truck.tag(), "HeavyTruck");
    auto& body = *truck.get_component<RigidBody>();
    EXPECT_TRUE(body.is_kinematic());
    for (const char* child : {"Truck/Back Door", "Truck/Back Door/Ramp", "Truck/Cargo", "Truck/Load Point"})
        EXPECT_TRUE(yard.w.object(child).active_self()) << child;

    // What the loading does: the back door (and the ramp with it) goes, the body is released.
    yard.w.object("Truck/Back Door").set_active(false);
    body.set_kinematic(false);
    yard.w.seconds(1.5);  // settles on its springs
    auto& car = *truck.get_component<CarController>();
    const float start_z = truck.transform().position().z;
    for (int i = 0; i < 300; ++i) {
        car.gear = 1;
        car.throttle = 1;
        yard.w.frames(1);
    }
    EXPECT_GT(truck.transform().position().z - start_z, 15.0f);
    EXPECT_LT(std::abs(truck.transform().position().x), 1.0f);
    EXPECT_GT(truck.transform().up().y, 0.98f);  // on its wheels, level
}
