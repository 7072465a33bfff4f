/*
 * Holds the built-in skin and a process-wide table of named skins, both created on first use.
 * add() fills the table and named() hands out pointers into it.
 */
#include "platform/ui/gui_skin.h"

#include <map>
#include <memory>

namespace engine {

namespace {
GuiSkin make_default() {
    GuiSkin s;
    s.box.alignment = TextAlign::upper_center;
    s.box.background = {0.08f, 0.09f, 0.11f, 0.75f};
    s.label.wrap = true;
    s.button.alignment = TextAlign::middle_center;
    s.button.background = {0.22f, 0.24f, 0.28f, 0.9f};
    s.button.pressed_background = {0.38f, 0.41f, 0.47f, 0.95f};
    return s;
}

// Stable addresses: a GUI pass may hold a skin while another is added.
std::map<std::string, std::unique_ptr<GuiSkin>, std::less<>>& registry() {
    static std::map<std::string, std::unique_ptr<GuiSkin>, std::less<>> skins;
    return skins;
}
}  // namespace

const GuiSkin& GuiSkin::default_skin() {
    static const GuiSkin skin = make_default();
    return skin;
}

const GuiSkin* GuiSkin::named(std::string_view name) {
    // Answered before the table is searched, so the empty name means the default skin whatever has
    // been added.
    if (name.empty()) return &default_skin();
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second.get();
}

void GuiSkin::add(std::string name, const GuiSkin& skin) {
    auto& slot = registry()[std::move(name)];
    // Re-adding a name copies into the existing object, so pointers that named() returned earlier
    // stay valid and show the new styles.
    if (slot) *slot = skin;
    else slot = std::make_unique<GuiSkin>(skin);
}

}  // namespace engine
