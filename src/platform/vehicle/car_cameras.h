#pragma once
// The camera set of one vehicle: whether its fixed cameras are in use, the
// point a following camera looks at, and which of its views is showing.
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace engine {

class CarCameras : public Behaviour {
    ENGINE_COMPONENT(CarCameras)
public:
    bool fixed_cameras = true;
    Ref<GameObject> look_at_point;  // on the vehicle; the vehicle itself when unset
    int view = 0;                   // 0 .. view_count - 1
    int view_count = 3;             // >= 1

    void describe(Fields& f) override;
    void next_view();
    GameObject& look_at() const;
};

}  // namespace engine
