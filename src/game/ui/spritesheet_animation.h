#pragma once
// The life box: a heads-up picture near the top right of the play screen,
// drawn in the GUI pass over the design rectangle (580, 55, 101, 37).
#include <string>

#include "platform/core/behaviour.h"

class SpritesheetAnimation : public engine::Behaviour {
    ENGINE_COMPONENT(SpritesheetAnimation)
public:
    static constexpr const char* kResource = "GamePlay/life box";

    std::string texture1;     // the picture loaded at start
    std::string mainTexture;  // the picture drawn
    bool isActive = true;

    void describe(engine::Fields& f) override;
    void start() override;
    void on_gui(engine::Gui& gui) override;

    void SetActive(bool isActive_) { isActive = isActive_; }
    bool IsActive() const { return isActive; }
};
