/*
 * Finishes the level when an object whose root is tagged "bus" enters. start resolves the
 * controller and path follower that the routines use later without a check, so the scene objects
 * must carry those components.
 */
#include "game/snow/enable_snow_script.h"

#include "game/state/gameplay_script.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"

ENGINE_REGISTER(EnableSnowScript);

void EnableSnowScript::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("SnowBlock", SnowBlock);
    f.field("SnowTruck", SnowTruck);
    f.field("Gameplay_script", Gameplay_script);
    f.field("GP_Script", GP_Script);
    f.field("TruckOnRoad", TruckOnRoad);
    f.field("sm", sm);
    f.field("TruckOnRoad_Camera", TruckOnRoad_Camera);
    f.field("MainCamera", MainCamera);
    f.field("Canvas", Canvas);
    f.routine("wait_for_complete", &EnableSnowScript::wait_for_complete);
    f.routine("wait", &EnableSnowScript::wait);
}

void EnableSnowScript::start() {
    // Overwrites whatever the scene stored in GP_Script and sm; both end up null if their object
    // is not set.
    GP_Script = Gameplay_script ? Gameplay_script->get_component<GamePlay_Script>() : nullptr;
    sm = TruckOnRoad ? TruckOnRoad->get_component<engine::PathFollower>() : nullptr;
}

void EnableSnowScript::on_trigger_enter(engine::Collider& other) {
    if (!other.root().compare_tag("bus")) return;
    // A kinematic body is no longer moved by forces, so the truck holds still during the delay
    // before completion.
    if (auto* body = SnowTruck->get_component<engine::RigidBody>()) body->set_kinematic(true);
    SnowBlock->set_active(true);
    start_routine("wait_for_complete");
}

engine::Routine EnableSnowScript::wait_for_complete() {
    co_await engine::wait_seconds(0.5);
    GP_Script->level_complete_dailoug();
}

engine::Routine EnableSnowScript::wait() {
    co_await engine::wait_seconds(1);
    Canvas->set_active(false);
    MainCamera->set_active(false);
    TruckOnRoad_Camera->set_active(true);
    sm->set_enabled(true);
    // Awaiting the other routine adds its 0.5 s, so completion comes 1.5 s after this routine
    // starts.
    co_await wait_for_complete();
}
