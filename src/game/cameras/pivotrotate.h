#pragma once
// The camera pivot turned by the view buttons: look back, forward, slightly right.
#include "platform/core/behaviour.h"

class Pivotrotate : public engine::Behaviour {
    ENGINE_COMPONENT(Pivotrotate)
public:
    bool CameraMove = false;
    bool CameraMovefront = false;

    void describe(engine::Fields& f) override;
    void update() override;
    void SetcameraFlag();
    void SetCameraFlagfront();
    void SetCameraSlightRight();
};
