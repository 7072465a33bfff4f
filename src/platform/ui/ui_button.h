#pragma once
// A button: shows its state on a target graphic (by tint or by sprite) and
// fires its on_click bindings when a pointer that pressed it lets go over it.
//   {"class": "UiButton", "on_click": [{"target": "Gameplay Script", "method": "pause_game_play"}]}
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/ui/ui_binding.h"
#include "platform/ui/ui_pointer_target.h"

namespace engine {

class UiImage;

class UiButton : public UiPointerTarget {
    ENGINE_COMPONENT(UiButton)
public:
    bool interactable = true;
    std::string transition = "color";  // "color" tints the graphic, "sprite" swaps its texture, "none"
    Ref<UiImage> target_graphic;       // the image on this object when unset
    Color normal_color{1, 1, 1, 1};
    Color pressed_color{0.78f, 0.78f, 0.78f, 1};
    Color disabled_color{0.78f, 0.78f, 0.78f, 0.5f};
    std::string normal_sprite;    // empty keeps the image's own texture
    std::string pressed_sprite;   // empty shows normal_sprite
    std::string disabled_sprite;  // empty shows normal_sprite
    std::vector<UiBinding> on_click;
    // Keyboard and gamepad focus: "normal"; "back", the panel's way back, which
    // Escape and the pad's B press; "none", never focused (driving controls).
    std::string focus = "normal";

    void describe(Fields& f) override;
    void awake() override;
    void start() override;

    bool usable() const override { return interactable && UiPointerTarget::usable(); }
    void set_interactable(bool on);

    enum class Look { normal, pressed, disabled };
    Look look() const;
    // Puts the current look on the target graphic.
    void refresh();

protected:
    void click() override;
    void state_changed() override { refresh(); }
};

}  // namespace engine
