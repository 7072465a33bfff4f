/*
 * Maps scene names to level numbers and uses the number to pick the objective text and to move the
 * stored progress forward. Two settings carry that progress: already_level_unlocked decides
 * whether a completion counts, and unlockLevel is what highest_open_level reads.
 */
#include "game/state/level_progress.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "game/state/stored_keys.h"
#include "platform/core/settings.h"

namespace level_progress {

namespace {
// In level order, entry n - 1 belonging to level n. Raising kLevelCount without adding a text
// leaves a null pointer here, which must not be turned into a string.
const std::array<const char*, kLevelCount> kObjectives = {
    "Clear the snow from the road.",
    "Plow the snow from road by driving the Tructor.",
    "Time to clear the snow using your ATV.",
    "Clear the thick snow on way to the hospital and drive the ambulance to pick patient.",
    "Now take the patient to the hospital.",
    "Plow the snow from the garden with the help of the ATV.",
    "Clear the thick snow that has blocked the road.",
    "Clear the snow from two adjacent road patches by the Tructor.",
    "Quicky clear thick snow to make way for ambulance.",
    "Carefully drive the patient to city hospital.",
    "Clear downtown road from blocking snow.",
    "Use ATV to plow snow from community garden.",
    "Carefully drive the patient to downtown hospital",
    "Thick snow has blocked the road for ambulance. Clear it.",
    "Use Tructor to make way for traffic.",
    "Clear thick snow on downtown passage.",
    "Quicky clear thick snow to make way for ambulance.",
    "Use ATV to plow snow from community garden.",
    "Carefully drive the patient to downtown hospital",
};
}  // namespace

// Compares against the built names, so the match is exact: "Level07" gives 7, while "Level7" gives
// nothing.
std::optional<int> level_number(std::string_view scene) {
    for (int n = 1; n <= kLevelCount; ++n)
        if (scene == level_scene(n)) return n;
    return std::nullopt;
}

std::string level_scene(int number) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "Level%02d", number);
    return buf;
}

std::optional<std::string> objective_text(std::string_view scene) {
    const auto n = level_number(scene);
    if (!n) return std::nullopt;
    return kObjectives[static_cast<size_t>(*n - 1)];
}

// Only the level equal to the stored progress advances it. With 7 stored, completing Level07
// stores 8, but replaying Level03 returns false and writes nothing.
bool advance_unlock_chain(engine::Settings& settings, std::string_view scene) {
    const auto n = level_number(scene);
    if (!n) return false;
    int reached, next;
    if (*n == 1) {
        // The default of 1 lets a first completion of Level01 count with nothing stored yet. The
        // other branches default to 0, which matches no level.
        reached = settings.get_int(stored_keys::already_level_unlocked, 1);
        if (reached != 1) return false;
        next = 2;
    } else if (*n < kLevelCount) {
        reached = settings.get_int(stored_keys::already_level_unlocked, 0);
        if (reached != *n) return false;
        next = *n + 1;
    } else {
        // Completing the last level again writes 19 over 19 and still returns true.
        reached = settings.get_int(stored_keys::already_level_unlocked, 0);
        if (reached != kLevelCount) return false;
        next = kLevelCount;  // there is no level 20
    }
    settings.set_int(stored_keys::unlockLevel, next);
    settings.set_int(stored_keys::already_level_unlocked, next);
    return true;
}

int highest_open_level(const engine::Settings& settings) {
    return std::clamp(settings.get_int(stored_keys::unlockLevel, 1), 1, kLevelCount);
}

}  // namespace level_progress
