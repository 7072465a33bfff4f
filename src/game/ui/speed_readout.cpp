#include "game/ui/speed_readout.h"

#include <cmath>

#include "game/state/scene_helpers.h"
#include "game/vehicle/car_main.h"
#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/vehicle/car_controller.h"

ENGINE_REGISTER(SpeedReadout);

void SpeedReadout::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("unit", unit);
}

void SpeedReadout::start() {
    if (engine::GameObject* o = world().find("CarMain")) car_main_ = o->get_component<CarMain>();
    // The text on this object or the first one below it.
    line_ = scene_helpers::find_in_tree(game_object(), [](engine::GameObject& o) {
        return !scene_helpers::text_of(o).empty();
    });
}

void SpeedReadout::update() {
    CarMain::Car* car = car_main_ ? car_main_->getSelectedCar() : nullptr;
    if (!car || !line_) return;
    // Backwards reads as a speed too: the readout tells how fast, the picture which way.
    const int kmh = static_cast<int>(std::lround(std::abs(car->speed_kmh())));
    if (kmh == shown_) return;
    shown_ = kmh;
    scene_helpers::set_text(*line_, std::to_string(kmh) + " " + unit);
}
