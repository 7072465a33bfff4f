/*
 * Scales design coordinates to the screen of the world last given to use_world() and reads the
 * back key from that world's input.
 */
#include "game/ui/utils.h"

#include "platform/core/world.h"

namespace {
// Not owned. While it is null, coordinates come back unscaled and the back key reads as not
// pressed.
engine::World* g_world = nullptr;
}

void Utils::use_world(engine::World* world) { g_world = world; }

float Utils::getX(float valX) {
    // On a screen 1600 wide, 400 becomes 400 / 800 * 1600 = 800.
    const float width = g_world ? static_cast<float>(g_world->screen().width) : kDesignWidth;
    return valX / kDesignWidth * 100.0f / 100.0f * width;
}

float Utils::getY(float valY) {
    const float height = g_world ? static_cast<float>(g_world->screen().height) : kDesignHeight;
    return valY / kDesignHeight * 100.0f / 100.0f * height;
}

bool Utils::isBackKeyPressed() { return g_world && g_world->input().back_pressed(); }
