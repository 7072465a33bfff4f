#pragma once
// The automatic gearbox: the selector picks reverse, neutral or drive, and
// in drive it changes up and down by engine speed.
#include <vector>

namespace engine {

class Gearbox {
public:
    std::vector<float> ratios{3.5f, 2.2f, 1.5f, 1.1f, 0.9f};  // first gear first, each > 0
    float reverse_ratio = 3.5f;  // > 0 (the sign comes from the gear)
    float final_drive = 3.7f;    // > 0
    float shift_up_rpm = 5200;    // engine rpm that changes up, > shift_down_rpm
    float shift_down_rpm = 2200;  // engine rpm that changes down
    float shift_time = 0.25f;     // seconds without drive while a gear changes
    float settle_time = 0.8f;     // seconds after a change before the next one

    // -1 reverse, 0 neutral, 1..n the forward gears.
    int gear() const { return gear_; }
    // Wheel turns per engine turn, signed: negative in reverse, 0 in neutral.
    float ratio() const;
    bool shifting() const { return shift_left_ > 0; }

    // Once a physics step. selector: -1 reverse, 0 neutral, +1 drive;
    // engine_rpm is what the engine turns at in the current gear.
    void update(int selector, float engine_rpm, float dt);
    void reset() { gear_ = 0, shift_left_ = 0, settle_left_ = 0; }

private:
    void change_to(int gear);
    int gear_ = 0;
    float shift_left_ = 0;
    float settle_left_ = 0;
};

}  // namespace engine
