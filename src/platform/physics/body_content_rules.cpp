// Bodies, level walls and terrains past the physics world's limits (see
// world_limits.h) would be left out or frozen when the level runs: errors of
// the content, named where it is written.
#include "platform/core/content_rules.h"
#include "platform/core/game_object.h"
#include "platform/physics/level_bounds.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/terrain.h"
#include "platform/physics/world_limits.h"

namespace engine {
namespace {

using namespace world_limits;

std::string each_way() { return " (" + number_text(kRange) + " m each way)"; }

void check_body(RigidBody& b, ContentProblems& problems) {
    const char* outcome = "; the body would stay out of the physics world";
    // A kinematic body skips the mass test, so whatever mass it carries goes unreported.
    if (!b.is_kinematic() && !sane_mass(b.mass()))
        problems.error("mass", number_text(b.mass()) + " kg is outside 0.." + number_text(kMaxMass) + " kg" + outcome);
    // An offset that is itself out of range is reported on its own field, and the else keeps the
    // same mistake from also showing up as a bad position. The second test turns the offset by the
    // object's rotation and adds its position: an unrotated object at x = 10 with an offset of 2
    // along x is tested at 12.
    if (!in_range(b.center_of_mass()))
        problems.error("center_of_mass", vec_text(b.center_of_mass()) + " m is past the physics world" + each_way() +
                                             outcome);
    else if (const Vec3 at = b.transform().position() + b.transform().rotation() * b.center_of_mass();
             !in_range(at))
        problems.error("", "the object's position " + vec_text(b.transform().position()) +
                               " m is past the physics world" + each_way() + outcome);
    if (!in_range(b.asked_velocity(), kMaxSpeed))
        problems.error("velocity", vec_text(b.asked_velocity()) + " m/s is past " + number_text(kMaxSpeed) +
                                       " m/s on an axis; the body would start at rest");
    if (!in_range(b.asked_angular_velocity(), kMaxSpeed))
        problems.error("angular_velocity", vec_text(b.asked_angular_velocity()) + " rad/s is past " +
                                               number_text(kMaxSpeed) + " rad/s on an axis; the body would start at rest");
}

void check_bounds(LevelBounds& l, ContentProblems& problems) {
    const char* outcome = "; the level would have no walls";
    bool sized = true;
    // Reports an out-of-range measure under its own field name and clears `sized`, so all three
    // are looked at before the function gives up.
    auto field = [&](const char* name, float metres) {
        if (in_range(metres)) return;
        problems.error(name, number_text(metres) + " m is past the physics world" + each_way() + outcome);
        sized = false;
    };
    field("size", std::max(std::abs(l.size.x), std::abs(l.size.z)));
    field("height", l.height);
    field("thickness", l.thickness);
    // The sum below would only repeat an error already given for one of its parts.
    if (!sized) return;
    // One distance serves for every axis: a 100 by 60 level with walls 1 thick and 10 high gives
    // 50 + 1 + 10 = 61.
    const float reach = std::max(std::abs(l.size.x), std::abs(l.size.z)) / 2 + std::abs(l.thickness) +
                        std::abs(l.height);
    const Vec3 at = l.transform().position();
    // The absolute position folds both sides into one test: an object at x = -20 is checked at 20
    // + 61 = 81.
    if (!in_range(glm::abs(at) + Vec3(reach)))
        problems.error("", "walls " + number_text(reach) + " m round the object's position " + vec_text(at) +
                               " m reach past the physics world" + each_way() + outcome);
}

void check_terrain(Terrain& t, ContentProblems& problems) {
    const Vec3 size = t.size();
    if (!in_range(size)) {
        problems.error("size", vec_text(size) + " m is past the physics world" + each_way() +
                                   "; the terrain would not collide");
        return;
    }
    // The terrain runs from its object's position over its size, so these two opposite corners
    // bound it.
    const Vec3 at = t.transform().position();
    if (!in_range(at) || !in_range(at + size))
        problems.error("", "the terrain from " + vec_text(at) + " m over " + vec_text(size) +
                               " m reaches past the physics world" + each_way() + "; the terrain would not collide");
}

}  // namespace

ENGINE_CONTENT_RULE(RigidBody, check_body);
ENGINE_CONTENT_RULE(LevelBounds, check_bounds);
ENGINE_CONTENT_RULE(Terrain, check_terrain);

}  // namespace engine
