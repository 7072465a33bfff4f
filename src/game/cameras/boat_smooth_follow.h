#pragma once
// The boat game's follow camera: always follows the vehicle named by the
// stored "selected_car", re-read every frame.
#include "game/cameras/smooth_follow.h"

namespace boat {

class SmoothFollow : public ::SmoothFollow {
public:
    static constexpr const char* kClassName = "boat.SmoothFollow";
    const char* class_name() const override { return kClassName; }

    void describe(engine::Fields& f) override;
    void awake() override;
    void start() override {}
    void late_update() override;

    void CameraSwitchBoat1() { target_named("boat1"); }
    void CameraSwitchBoat2() { target_named("boat2"); }
    void CameraSwitchBoat3() { target_named("boat3"); }
    void CameraSwitchBoat4() { target_named("boat4"); }
    void CameraSwitch() { target_named("boat3"); }
    void CameraSwitch1() { target_named("boat2"); }
    void DisableSF() { set_enabled(false); }
    void EnableSF() { set_enabled(true); }

private:
    void target_named(const char* name);
    void target_selected_car();
};

}  // namespace boat
