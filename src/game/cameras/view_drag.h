#pragma once
// One finger (or the mouse) drags a top-down camera over the ground: the
// ground point under the finger stays under the finger.
#include "platform/core/behaviour.h"

class ViewDrag : public engine::Behaviour {
    ENGINE_COMPONENT(ViewDrag)
public:
    engine::Vec3 hit_position{0, 0, 0};
    engine::Vec3 current_position{0, 0, 0};
    engine::Vec3 camera_position{0, 0, 0};

    void describe(engine::Fields& f) override;
    void update() override;

private:
    void drag();
};
