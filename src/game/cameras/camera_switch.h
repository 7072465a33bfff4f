#pragma once
// The snow game's inside/outside view switch: a tap whose ray, cast through
// `hcamera`, hits the switch object flips between the outside and the inside
// camera. Taps that land on the HUD or hit anything else do nothing.
#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"

class CameraSwitch : public engine::Behaviour {
    ENGINE_COMPONENT(CameraSwitch)
public:
    engine::Ref<engine::GameObject> camSwitch;      // the tapped object; needs a collider
    engine::Ref<engine::GameObject> outsidecamera;  // the outside view's object (a camera or a group of them)
    engine::Ref<engine::GameObject> insidecamera;   // the inside view's object
    engine::Ref<engine::Camera> hcamera;            // taps are cast through this camera
    engine::Ref<engine::GameObject> hit;            // what the last tap's ray hit
    bool cameraflag = false;                        // the outside camera is the active one

    void describe(engine::Fields& f) override;
    void update() override;

private:
    void toggle();
};
