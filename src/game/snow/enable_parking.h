#pragma once
// A zone in front of a work area: any collider entering it opens the plow zone,
// points the guidance arrow at it and shows snow spray while waiting there.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

class EnableParking : public engine::Behaviour {
    ENGINE_COMPONENT(EnableParking)
public:
    engine::Ref<engine::GameObject> ParkingSpot;
    engine::Ref<engine::GameObject> TruckArrow;
    bool TriggerSecond_Parking = false;
    engine::Ref<engine::GameObject> SnowParticle;

    void describe(engine::Fields& f) override;
    void start() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    engine::Routine Snow_bar();
};
