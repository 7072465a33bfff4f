#pragma once
// The driving camera rig: follows its primary target in one of six views,
// and shows a top-down map view on request. The secondary target is what the
// look-at view watches from where the rig stands (the vehicle left behind).
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace engine {

class CameraRig : public Behaviour {
    ENGINE_COMPONENT(CameraRig)
public:
    static constexpr int kViews = 6;  // 0 chase, 1 far chase, 2 driver, 3 bumper, 4 side, 5 look-at

    Ref<GameObject> primary_target;
    Ref<GameObject> secondary_target;
    int view = 0;                // 0 .. kViews - 1
    bool map_view = false;
    bool mirrors = false;        // rear-view mirrors shown
    bool image_effects = true;   // screen effects on
    float follow_rate = 4;       // 1/s: how quickly the moving views catch up, > 0
    float map_height = 60;       // metres above the target in the map view

    void describe(Fields& f) override;
    void late_update() override;

    void next_view();
    void set_view(int n);        // out-of-range views are logged and ignored
    void toggle_map() { map_view = !map_view; }

private:
    bool placed_ = false;
};

}  // namespace engine
