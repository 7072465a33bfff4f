/*
 * Holds the one settings object, built on first use.
 */
#include "platform/vehicle/race_car_settings.h"

namespace engine {

RaceCarSettings& RaceCarSettings::global() {
    static RaceCarSettings settings;
    return settings;
}

}  // namespace engine
