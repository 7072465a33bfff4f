#pragma once
// Pointer down and up bindings, for the hold-to-drive buttons: down when a
// finger (or the mouse) first presses the widget, up when the last lets go,
// wherever it lets go.
//   {"class": "UiPointerEvents",
//    "on_pointer_down": [{"target": "CarMain", "method": "AcceleratorDown", "arg_object": "."}],
//    "on_pointer_up": [{"target": "CarMain", "method": "AcceleratorUp", "arg_object": "."}]}
#include <vector>

#include "platform/ui/ui_binding.h"
#include "platform/ui/ui_pointer_target.h"

namespace engine {

class UiPointerEvents : public UiPointerTarget {
    ENGINE_COMPONENT(UiPointerEvents)
public:
    std::vector<UiBinding> on_pointer_down;
    std::vector<UiBinding> on_pointer_up;

    void describe(Fields& f) override;
    void start() override;

protected:
    void down() override { UiBinding::fire_all(on_pointer_down); }
    void up() override { UiBinding::fire_all(on_pointer_up); }
};

}  // namespace engine
