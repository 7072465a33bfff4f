#pragma once
// Keeps a follow camera out of the scenery: after the follow step of the
// frame, a ball is swept from the target to the camera, and the camera is
// pulled in to just short of the first thing in the way; once the way is
// clear it eases back out. Pulled in, it also rises (as far as the way up is
// clear), so that close behind a vehicle backed against a fence or a bank it
// looks down over the vehicle instead of from inside it. Put it after the
// SmoothFollow on the camera.
//
// The follow step eases from where it left the camera, so the camera is put
// back there before the next frame's updates: the follow never sees the pull.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class SmoothFollow;
namespace engine {
class PhysicsWorld;
struct PhysicsEntry;
}

class CameraCollision : public engine::Behaviour {
    ENGINE_COMPONENT(CameraCollision)
public:
    // What the camera looks at; unset, the target of the SmoothFollow beside it.
    engine::Ref<engine::GameObject> target;
    float radius = 0.4f;        // metres of the swept ball, > 0 (about the near plane's half-size)
    float margin = 0.3f;        // metres kept between the ball and what it hit, >= 0
    float look_height = 1.2f;   // metres above the target's origin the sweep starts, >= 0
    float closest = 1.5f;       // metres from the sweep's start the camera may come, >= 0 (never past a contact)
    float return_speed = 6;     // metres a second the camera eases back out, > 0
    float rise = 0.3f;          // metres the camera rises for each metre it is pulled in, >= 0
    float max_rise = 2;         // metres it rises at most, >= 0 (more looks straight down and hides the road)

    void describe(engine::Fields& f) override;
    void update() override;
    void late_update() override;

    // Metres from the sweep's start the camera stands now (the full way when clear).
    float reach() const { return reach_; }
    bool pulled_in() const { return pulled_; }

private:
    engine::GameObject* followed() const;
    engine::PhysicsWorld& physics();
    float clear_rise(engine::Vec3 at, float pulled_in, const engine::PhysicsEntry* own);

    // The SmoothFollow beside it, found once (again should that one go), and the physics world.
    mutable engine::Ref<SmoothFollow> follow_;
    engine::PhysicsWorld* physics_ = nullptr;

    float reach_ = -1;  // below zero until the first frame
    bool pulled_ = false;
    engine::Vec3 follow_position_{0}, placed_position_{0};
    engine::Quat follow_rotation_{1, 0, 0, 0}, placed_rotation_{1, 0, 0, 0};
};
