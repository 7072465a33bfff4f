#pragma once
// The racing modes' global car settings: one behaviour preset for every
// racing car of the process (racing grip or a loose, drifting rear).
namespace engine {

enum class RacePreset { racing, drift };

class RaceCarSettings {
public:
    static RaceCarSettings& global();

    RacePreset preset() const { return preset_; }
    void set_preset(RacePreset p) { preset_ = p; }
    bool drifting() const { return preset_ == RacePreset::drift; }

    // Applied to every racing car by its RaceCarController.
    float racing_rear_grip = 1.05f;   // rear tyre grip multiplier, > 0
    float drift_rear_grip = 0.62f;
    float drift_steering_lock = 45;   // degrees

private:
    RacePreset preset_ = RacePreset::racing;
};

}  // namespace engine
