#pragma once
// The styles of the GUI pass's controls. A behaviour may hand the GUI its own
// skin for the rest of its pass.
#include <string>
#include <string_view>

#include "platform/ui/gui_style.h"

namespace engine {

struct GuiSkin {
    GuiStyle box;
    GuiStyle label;
    GuiStyle button;

    // Dark translucent boxes and buttons with white text.
    static const GuiSkin& default_skin();

    // Skins that scene data names: "" is the default skin; others are added
    // by the game before its scenes load. Null for an unknown name.
    static const GuiSkin* named(std::string_view name);
    static void add(std::string name, const GuiSkin& skin);
};

}  // namespace engine
