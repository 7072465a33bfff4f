/*
 * Picks the gear from selector and engine speed, with two timers: one marks a shift in progress,
 * the other holds off the next automatic change.
 */
#include "platform/vehicle/gearbox.h"

#include <algorithm>

namespace engine {

float Gearbox::ratio() const {
    if (gear_ == 0) return 0;
    // Negative, so reverse needs no special case when torque is multiplied by the ratio.
    if (gear_ < 0) return -reverse_ratio * final_drive;
    const size_t i = std::min(static_cast<size_t>(gear_ - 1), ratios.empty() ? 0 : ratios.size() - 1);
    return ratios.empty() ? final_drive : ratios[i] * final_drive;
}

void Gearbox::change_to(int gear) {
    if (gear == gear_) return;
    // What the selector asks for engages at once; changing up or down in drive takes a moment.
    if (gear_ > 0 && gear > 0) shift_left_ = shift_time;
    else shift_left_ = 0;
    gear_ = gear;
    settle_left_ = settle_time;
}

void Gearbox::update(int selector, float engine_rpm, float dt) {
    // The timers run down before any change, so a new shift gets its full time.
    shift_left_ = std::max(0.0f, shift_left_ - dt);
    settle_left_ = std::max(0.0f, settle_left_ - dt);
    selector = std::clamp(selector, -1, 1);
    if (selector <= 0) {
        change_to(selector);
        return;
    }
    if (gear_ <= 0) {
        change_to(1);
        return;
    }
    // Engine speed jumps with the ratio after a change; waiting keeps that from causing another at
    // once.
    if (settle_left_ > 0) return;
    const int top = std::max(1, static_cast<int>(ratios.size()));
    if (engine_rpm > shift_up_rpm && gear_ < top) change_to(gear_ + 1);
    else if (engine_rpm < shift_down_rpm && gear_ > 1) change_to(gear_ - 1);
}

}  // namespace engine
