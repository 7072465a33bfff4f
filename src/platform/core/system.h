#pragma once
// An engine subsystem (physics, audio, rendering, ...) that the frame loop
// steps. Subsystems are created on first use by the components that need them.

namespace engine {

class World;

class System {
public:
    explicit System(World& world) : world_(world) {}
    virtual ~System() = default;
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    // Lower runs first in each phase.
    virtual int order() const { return 0; }
    // Once per frame after this frame's input is in, before the fixed steps
    // (pointer events reach buttons here).
    virtual void begin_frame() {}
    // Once per fixed step, after every behaviour's fixed_update().
    virtual void fixed_step(float dt) { (void)dt; }
    // Once per frame after late_update() (animation, particles, sound).
    virtual void frame_update(float dt) { (void)dt; }
    // Once per frame to draw (cameras, canvas, GUI pass).
    virtual void render() {}
    // End of frame, after destruction and before a pending scene load.
    virtual void end_frame() {}
    // The application went to the background (true) or came back (false).
    virtual void application_paused(bool paused) { (void)paused; }

    World& world() const { return world_; }

private:
    World& world_;
};

}  // namespace engine
