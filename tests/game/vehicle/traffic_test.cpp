#include <gtest/gtest.h>

#include "game/vehicle/movement.h"
#include "game/vehicle/taffic.h"
#include "platform/core/content.h"
#include "platform/core/field_access.h"
#include "platform/core/scene_manager.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// The test game's straight lane: the spawner, a barrier tagged "Collider" at
// z 60 and a post tagged "destroy" at z 200.
struct Lane {
    testing_support::TestWorld w;
    Taffic* spawner = nullptr;

    Lane() {
        auto content = std::make_shared<Content>();
        std::string why;
        EXPECT_TRUE(content->open(SNOWPLOW_TEST_DIR "/content/traffic", why)) << why;
        w->scenes().set_content(content);
        EXPECT_TRUE(w->scenes().load_now("Road"));
        spawner = w.object("Main Camera").get_component<Taffic>();
    }
    std::vector<GameObject*> cars() {
        std::vector<GameObject*> out;
        for (GameObject* o : w->roots())
            if (o->name().rfind("traffic", 0) == 0 && !o->marked_for_destruction()) out.push_back(o);
        return out;
    }
    float z_of(GameObject* car) const { return car->transform().position().z; }
};

}  // namespace

TEST(Traffic, SpawnerCountsDownAFixedStepAFrameAndSpawnsWhenTheCountGoesBelowZero) {
    // From 2 in steps of 0.01: 201 frames of counting down, then the frame
    // that resets to 2 and, while allowed, spawns.
    for (bool allowed : {true, false}) {
        Lane lane;
        lane.w.frames(1);
        ASSERT_EQ(lane.cars().size(), 1u);
        EXPECT_EQ(lane.cars()[0]->name(), "traffic2");
        lane.cars()[0]->get_component<Movement>()->set_enabled(false);  // the cars have no say here
        lane.spawner->notinitialze = allowed;
        lane.w.frames(200, allowed ? 1.0f / 60 : 1.0f / 20);  // frame time does not matter
        EXPECT_LT(lane.spawner->seconds, 0);
        EXPECT_EQ(lane.cars().size(), 1u);
        lane.w.frames(1);
        EXPECT_FLOAT_EQ(lane.spawner->seconds, 2);
        ASSERT_EQ(lane.cars().size(), allowed ? 2u : 1u);
        if (allowed) {
            EXPECT_TRUE(lane.cars()[1]->name() == "traffic0" || lane.cars()[1]->name() == "traffic1");
        }
        if (allowed) lane.cars()[1]->get_component<Movement>()->set_enabled(false);
        lane.w.frames(201);
        EXPECT_EQ(lane.cars().size(), allowed ? 2u : 1u);
        lane.w.frames(1);
        EXPECT_FLOAT_EQ(lane.spawner->seconds, 2);
        EXPECT_EQ(lane.cars().size(), allowed ? 3u : 1u);
    }
}

TEST(Traffic, CarsDriveATenthAFrameWaitBehindEachOtherAndTheCollidingBarrierHoldsSpawning) {
    Lane lane;
    lane.w.frames(2);
    GameObject* first = lane.cars()[0];
    const float z0 = lane.z_of(first);
    lane.w.frames(100, 1.0f / 30);  // a slower frame rate changes nothing per frame
    EXPECT_NEAR(lane.z_of(first) - z0, 10, 0.11);
    EXPECT_TRUE(first->get_component<Movement>()->control);
    // The barrier at 60 stops the first car 8 short of its face and holds spawning.
    lane.w.frames(1200);
    // The leading ray starts 0.4 ahead (world z) of the centre and reaches 8.
    EXPECT_NEAR(lane.z_of(first), 59.5 - 8 - 0.4, 0.11);
    EXPECT_FALSE(first->get_component<Movement>()->control);
    EXPECT_FALSE(lane.spawner->notinitialze);
    const size_t queued = lane.cars().size();
    for (size_t i = 1; i < queued; ++i)
        EXPECT_LT(lane.z_of(lane.cars()[i]), lane.z_of(lane.cars()[i - 1]) - 8) << "car " << i << " waits behind";
    lane.w.frames(600);
    EXPECT_EQ(lane.cars().size(), queued) << "no car spawns while the queue stands";
    // The way clears: the cars move on and spawning starts again.
    lane.w->destroy(lane.w.object("Barrier"));
    lane.w.frames(3);
    EXPECT_TRUE(lane.spawner->notinitialze);
    EXPECT_GT(lane.z_of(first), 49.6f);
}

TEST(Traffic, CarsGoAtTheDestroyPostOrInAnyTriggerZone) {
    Lane lane;
    lane.w->destroy(lane.w.object("Barrier"));
    lane.w.frames(2);
    Ref<GameObject> first = lane.cars()[0];
    first->transform().set_position({0, 1, 190});
    lane.w.frames(10);
    ASSERT_TRUE(first);
    first->transform().set_position({0, 1, 192});  // the post's face at 199.5 is now in reach
    lane.w.frames(1);
    EXPECT_FALSE(first) << "its rays met the destroy post";

    GameObject& zone = lane.w->create_object("Zone");
    zone.transform().set_position({0, 1, 40});
    auto& box = zone.add_component<BoxCollider>();
    box.set_size({6, 3, 2});
    box.set_trigger(true);
    lane.w.frames(2);
    Ref<GameObject> car = lane.w->scenes().instantiate("traffic0");
    car->transform().set_position({0, 1, 36.5f});
    lane.w.frames(30);
    EXPECT_FALSE(car) << "it drove into the zone";
}

namespace {
// What a copy of a prefab is, object by object: names, tags, poses, its
// components' classes, lifecycle flags and every described field as text.
std::string state_of(GameObject& root) {
    std::string out;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        const Vec3 p = o->transform().local_position(), s = o->transform().local_scale();
        const Quat q = o->transform().local_rotation();
        out += o->name() + "|" + o->tag() + "|" + std::to_string(o->active_self()) + "|" + std::to_string(p.x) + "," +
               std::to_string(p.y) + "," + std::to_string(p.z) + "|" + std::to_string(q.w) + "," + std::to_string(q.y) +
               "|" + std::to_string(s.x) + "\n";
        for (auto& c : o->components()) {
            out += std::string("  ") + c->class_name() + " enabled " + std::to_string(c->enabled()) + " awoken " +
                   std::to_string(c->awoken()) + " started " + std::to_string(c->started()) + "\n";
            for (const std::string& f : field_names(*c)) out += "    " + f + "=" + read_field_text(*c, f).value_or("?") + "\n";
        }
        for (size_t i = o->child_count(); i-- > 0;) stack.push_back(&o->child(i));
    }
    return out;
}
}  // namespace

TEST(Traffic, ARemovedCarIsTakenBackByTheNextSpawnExactlyAsANewOne) {
    Lane lane;
    lane.w->destroy(lane.w.object("Barrier"));
    lane.w.frames(2);
    auto& scenes = lane.w->scenes();
    // A fresh copy, woken and one frame on.
    Ref<GameObject> fresh = scenes.instantiate_pooled("traffic0");
    fresh->transform().set_position({3, 1, 20});
    const std::string fresh_made = state_of(*fresh);
    lane.w.frames(1);
    const std::string fresh_ran = state_of(*fresh);
    const Vec3 fresh_pose = fresh->get_component<RigidBody>()->position();
    // It is changed every way a car can be, then removed.
    GameObject* old = fresh.get();
    Ref<Movement> old_movement = fresh->get_component<Movement>();
    fresh->set_tag("Collider");
    fresh->set_name("renamed");
    fresh->get_component<Movement>()->control = false;
    fresh->get_component<RigidBody>()->set_enabled(false);
    lane.w->destroy(*fresh);
    lane.w.frames(1);
    EXPECT_FALSE(fresh) << "a parked car reads as gone";
    EXPECT_FALSE(old_movement);
    // The next copy is the same objects, reset.
    Ref<GameObject> again = scenes.instantiate_pooled("traffic0");
    ASSERT_TRUE(again);
    EXPECT_EQ(again.get(), old) << "reused, not made anew";
    EXPECT_FALSE(fresh) << "a handle to its former life stays empty";
    again->transform().set_position({3, 1, 20});
    EXPECT_EQ(state_of(*again), fresh_made);
    lane.w.frames(1);
    EXPECT_EQ(state_of(*again), fresh_ran);
    auto* body = again->get_component<RigidBody>();
    EXPECT_EQ(body->position(), fresh_pose);
    EXPECT_EQ(body->velocity(), Vec3(0));
    EXPECT_EQ(body->angular_velocity(), Vec3(0));
}

TEST(Traffic, ACarWhoseTreeChangedIsNotReused) {
    Lane lane;
    lane.w.frames(1);
    auto& scenes = lane.w->scenes();
    for (int change = 0; change < 2; ++change) {
        GameObject* car = scenes.instantiate_pooled("traffic0");
        if (change == 0) lane.w->create_object("Passenger", car);                 // a child it was not made with
        else lane.w->destroy(*car->get_component<Movement>());                    // a component gone
        lane.w.frames(1);
        lane.w->destroy(*car);
        lane.w.frames(1);
        GameObject* next = scenes.instantiate_pooled("traffic0");
        EXPECT_EQ(next->child_count(), 0u) << change;
        EXPECT_NE(next->get_component<Movement>(), nullptr) << change;
        lane.w->destroy(*next);
        lane.w.frames(1);
    }
}
