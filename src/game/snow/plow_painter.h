#pragma once
// Paints the cleared ground under the blade it sits on: while the plow is
// inside an active plow zone and moving forward, it asks the terrain's
// TerrainDeformer to repaint the patch under it, so the path shows where the
// plow has been.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

class TerrainDeformer;
class TriggerForTrail;

class PlowPainter : public engine::Behaviour {
    ENGINE_COMPONENT(PlowPainter)
public:
    // Both may stay unset: the scene's first TerrainDeformer, and any plow zone
    // that has the plow inside, are used then.
    engine::Ref<TerrainDeformer> deformer;
    engine::Ref<TriggerForTrail> zone;
    float min_forward_speed = 0.5f;  // m/s along the blade's forward axis, >= 0; slower paints nothing

    void describe(engine::Fields& f) override;
    void start() override;
    void update() override;

    // The crater size that makes the deformer's block exactly three cells of
    // this terrain wide (metres); 0 without a terrain.
    float crater_size() const;

private:
    bool in_active_zone();

    float since_call_ = 1e9f;  // seconds of game time since the last call: the first comes at once
    float next_scan_ = 0;      // seconds until the next look for a zone
    engine::Vec3 last_position_{0};
};
