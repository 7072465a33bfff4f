#pragma once
// The styles of the GUI pass's controls. A behaviour may hand the GUI its own
// skin for the rest of its pass.
#include "platform/ui/gui_style.h"

namespace engine {

struct GuiSkin {
    GuiStyle box;
    GuiStyle label;
    GuiStyle button;

    // Dark translucent boxes and buttons with white text.
    static const GuiSkin& default_skin();
};

}  // namespace engine
