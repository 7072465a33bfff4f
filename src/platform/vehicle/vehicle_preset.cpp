#include "platform/vehicle/vehicle_preset.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

const std::vector<VehiclePreset>& presets() {
    static const std::vector<VehiclePreset> list = {
        // Heavy, slow, sure-footed: big low-down torque, short gears, stiff grip.
        {"plow", 6500, {0, -0.4f, 0}, {420, 500, 520, 480, 400}, 600, 2800, 2400, 1100,
         {4.2f, 2.6f, 1.7f, 1.2f}, 4.2f, 4.0f, 40, 12, 9000, 0.6f, 14000, 40, 0.55f, 1.6f, 1.35f, 1.0f,
         DriveAxle::all, 150000, 12000, 30000, 700, 0.04f, 3.5f},
        // Medium, turns tight: a long steering lock and an agile rear.
        {"tructor", 2600, {0, -0.35f, 0}, {300, 340, 350, 320, 260}, 700, 3400, 3000, 1400,
         {4.6f, 2.8f, 1.8f, 1.25f}, 4.6f, 4.1f, 48, 12, 4200, 0.55f, 6000, 46, 0.7f, 2.2f, 1.15f, 1.0f,
         DriveAxle::rear, 60000, 6000, 15000, 450, 0.04f, 5.0f},
        // Light, quick and twitchy: revvy engine, fast steering, less grip.
        {"atv", 380, {0, -0.15f, 0}, {55, 72, 85, 90, 80}, 1300, 8500, 7600, 3800,
         {3.2f, 2.2f, 1.7f, 1.35f, 1.1f}, 3.2f, 5.4f, 80, 20, 700, 0.6f, 1000, 38, 0.45f, 3.5f, 0.95f, 0.92f,
         DriveAxle::all, 14000, 1300, 2500, 32, 0.04f, 6.0f},
        // A van: quick on the road, steady, softly sprung.
        {"ambulance", 3400, {0, -0.3f, 0}, {380, 440, 470, 450, 390}, 750, 5400, 4700, 2000,
         {3.9f, 2.4f, 1.6f, 1.15f, 0.9f}, 3.9f, 3.9f, 115, 25, 5200, 0.62f, 6500, 40, 0.4f, 2.0f, 1.0f, 1.0f,
         DriveAxle::rear, 75000, 7000, 20000, 400, 0.03f, 4.5f},
    };
    return list;
}

bool same_name(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

const VehiclePreset* find_vehicle_preset(std::string_view name) {
    for (const VehiclePreset& p : presets())
        if (same_name(p.name, name)) return &p;
    return nullptr;
}

std::vector<std::string> vehicle_preset_names() {
    std::vector<std::string> out;
    for (const VehiclePreset& p : presets()) out.push_back(p.name);
    return out;
}

}  // namespace engine
