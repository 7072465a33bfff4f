/*
 * Shows a button's state on an image and fires its click bindings. Setup comes first: awake finds
 * an image if none was set, and start checks the text options. From then on refresh turns the
 * result of look into a tint or a sprite name. It runs on pointer state changes, on
 * set_interactable and before each draw, so repeating it with nothing changed must leave the same
 * picture.
 */
#include "platform/ui/ui_button.h"

#include "platform/core/class_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/ui/ui_image.h"

namespace engine {

ENGINE_REGISTER(UiButton);

void UiButton::describe(Fields& f) {
    UiPointerTarget::describe(f);
    f.field("interactable", interactable);
    f.field("transition", transition);
    f.field("target_graphic", target_graphic);
    f.field("normal_color", normal_color);
    f.field("pressed_color", pressed_color);
    f.field("disabled_color", disabled_color);
    f.field("normal_sprite", normal_sprite);
    f.field("pressed_sprite", pressed_sprite);
    f.field("disabled_sprite", disabled_sprite);
    f.field("on_click", on_click);
    f.field("focus", focus);
    f.method("set_interactable", &UiButton::set_interactable);
}

void UiButton::awake() {
    if (!target_graphic) target_graphic = game_object().get_component<UiImage>();
}

void UiButton::start() {
    // The bad value is only reported, not replaced: refresh treats whatever is neither "none" nor
    // "sprite" as a tint.
    if (transition != "color" && transition != "sprite" && transition != "none")
        Log::warning("UiButton on '" + game_object().path() + "': unknown transition '" + transition +
                     "' (expected \"color\", \"sprite\" or \"none\"); using \"color\"");
    if (focus != "normal" && focus != "back" && focus != "none")
        Log::warning("UiButton on '" + game_object().path() + "': unknown focus '" + focus +
                     "' (expected \"normal\", \"back\" or \"none\"); using \"normal\"");
    UiBinding::check_all(on_click, *this, "on_click");
    refresh();
}

void UiButton::set_interactable(bool on) {
    interactable = on;
    refresh();
}

UiButton::Look UiButton::look() const {
    // Disabled is tested first, so a button switched off while held stops looking pressed.
    if (!interactable) return Look::disabled;
    return pressed() ? Look::pressed : Look::normal;
}

void UiButton::refresh() {
    UiImage* image = target_graphic.get();
    if (!image || transition == "none") return;
    const Look l = look();
    if (transition == "sprite") {
        const std::string& wanted = l == Look::pressed && !pressed_sprite.empty()     ? pressed_sprite
                                    : l == Look::disabled && !disabled_sprite.empty() ? disabled_sprite
                                                                                      : normal_sprite;
        // Compares names as shown, where an empty one means the image's own texture: with texture
        // "a", override "b" and nothing wanted, "b" differs from "a" and the override is cleared.
        if (image->shown_texture() != (wanted.empty() ? image->texture : wanted)) image->set_sprite_override(wanted);
        // White leaves the image's colour as it is, so no earlier state tint mixes with the
        // sprite.
        image->set_state_tint({1, 1, 1, 1});
        return;
    }
    image->set_state_tint(l == Look::pressed ? pressed_color : l == Look::disabled ? disabled_color : normal_color);
}

void UiButton::click() { UiBinding::fire_all(on_click); }

}  // namespace engine
