#pragma once
// A widget a pointer (finger, mouse, or a scenario's click/hold/release)
// presses. Several pointers may hold it at once: it hears down when the first
// takes hold and up when the last lets go, so a hold-to-drive button stays
// down while any finger is on it. A press that began keeps its up even if the
// widget is hidden or switched off meanwhile; a click needs it usable at the
// moment of release. The UI system sends a real pointer's events to every
// pointer target on the object it hit.
#include "platform/core/component.h"
#include "platform/core/probes.h"

namespace engine {

class UiPointerTarget : public Component, public PointerHandler {
public:
    void pointer_down() final;
    void pointer_up() final;
    void pointer_click() final;
    // A holding pointer slid off (false) or back over (true) the widget.
    void pointer_over(bool over);

    // Active, enabled and (for buttons) interactable.
    virtual bool usable() const { return is_active_and_enabled(); }
    bool held() const { return holds_ > 0; }
    // Held by a pointer that is over it now: the pressed look.
    bool pressed() const { return holds_ > holds_off_; }

    void on_disable() override;

protected:
    virtual void down() {}
    virtual void up() {}
    virtual void click() {}
    // The held or pressed state changed.
    virtual void state_changed() {}

private:
    int holds_ = 0;      // pointers holding it
    int holds_off_ = 0;  // of those, how many have slid off
};

}  // namespace engine
