/*
 * Counts the pointers holding a widget and those slid off it, and calls the hooks after the counts
 * change, so held() is already true inside down() and false inside up().
 */
#include "platform/ui/ui_pointer_target.h"

#include <algorithm>

namespace engine {

void UiPointerTarget::pointer_down() {
    if (!usable()) return;
    if (++holds_ == 1) down();
    state_changed();
}

void UiPointerTarget::pointer_up() {
    if (holds_ == 0) return;
    --holds_;
    // Keeps the slid-off count within the holds that remain, as pressed() compares the two.
    holds_off_ = std::min(holds_off_, holds_);
    if (holds_ == 0) up();
    state_changed();
}

void UiPointerTarget::pointer_click() {
    if (usable()) click();
}

void UiPointerTarget::pointer_over(bool over) {
    if (holds_ == 0) return;
    holds_off_ = std::clamp(holds_off_ + (over ? -1 : 1), 0, holds_);
    state_changed();
}

void UiPointerTarget::on_disable() { state_changed(); }

}  // namespace engine
