#include <gtest/gtest.h>

#include "game/snow/look_at_target.h"
#include "support/test_world.h"

using engine::Vec3;
using testing_support::TestWorld;

// The arrow turns level towards its target shifted by xOffset, keeps its
// heading when it has no target or stands right over it, and never tilts.
TEST(LookAtTarget, TurnsLevelTowardsTheGoal) {
    struct Case {
        const char* name;
        const char* target;  // the "Target" field, or "" for none
        float x_offset;
        Vec3 goal;            // where the Goal object stands
        Vec3 facing;          // the arrow's forward afterwards, level
    };
    for (const Case& c : {Case{"ahead and to the right", "Goal", 0, {10, 20, 10}, glm::normalize(Vec3(1, 0, 1))},
                          Case{"the offset shifts the aim to negative x", "Goal", 3.5f, {3.5f, 0, 10}, {0, 0, 1}},
                          Case{"no target yet", "", 0, {10, 0, 0}, {0, 0, 1}},
                          Case{"right over the goal", "Goal", 0, {0, -5, 0}, {0, 0, 1}}}) {
        SCOPED_TRACE(c.name);
        TestWorld w;
        const std::string target = *c.target ? std::string(R"(, "Target": ")") + c.target + "\"" : "";
        ASSERT_TRUE(w.load(R"({"objects": [{"name": "Goal"},
            {"name": "Arrow", "position": [0, 3, 0], "components": [{"class": "LookAtTarget", "xOffset": )" +
                           std::to_string(c.x_offset) + target + "}]}]}"));
        w.object("Goal").transform().set_position(c.goal);
        w.frames(2);
        const Vec3 f = w.object("Arrow").transform().forward();
        EXPECT_NEAR(f.x, c.facing.x, 1e-4f);
        EXPECT_NEAR(f.y, 0, 1e-4f);
        EXPECT_NEAR(f.z, c.facing.z, 1e-4f);
    }
}

namespace {
// A square ring road of eight points driven anticlockwise seen from above, its
// plow zone in the middle and a parking zone before the first point.
constexpr const char* kRing = R"({"objects": [
    {"name": "Zone", "position": [-20, 0, 20]},
    {"name": "Park", "position": [0, 0, -10]},
    {"name": "Road", "children": [
        {"name": "P0", "position": [0, 0, 0]}, {"name": "P1", "position": [0, 0, 20]},
        {"name": "P2", "position": [0, 0, 40]}, {"name": "P3", "position": [-20, 0, 40]},
        {"name": "P4", "position": [-40, 0, 40]}, {"name": "P5", "position": [-40, 0, 20]},
        {"name": "P6", "position": [-40, 0, 0]}, {"name": "P7", "position": [-20, 0, 0]}]},
    {"name": "Car", "position": [0, 0, -10], "children": [
        {"name": "Arrow", "position": [0, 2, 0], "components": [{"class": "LookAtTarget", "xOffset": 0,
            "Target": "Park", "Road": "Road", "RoadGoals": ["Zone"], "roadReach": 5, "roadLead": 0}]}]}]})";

// Moves the car, runs a frame, and checks the road point aimed at and that the
// arrow points level from the car towards `aim`.
void expect_aim(TestWorld& w, const LookAtTarget& look, Vec3 car, int point, Vec3 aim) {
    w.object("Car").transform().set_position(car);
    w.frames(1);
    EXPECT_EQ(look.roadPoint, point);
    const Vec3 f = w.object("Car/Arrow").transform().forward();
    const Vec3 want = glm::normalize(Vec3(aim.x - car.x, 0, aim.z - car.z));
    EXPECT_NEAR(f.x, want.x, 1e-4f);
    EXPECT_NEAR(f.y, 0, 1e-4f);
    EXPECT_NEAR(f.z, want.z, 1e-4f);
}
}  // namespace

// While its target is a road goal the arrow leads along the road: it aims at
// the next point not yet passed, moves on as the car comes within reach or
// gets past a point, starts again after the last point, and points straight
// at any other target.
TEST(LookAtTarget, LeadsRoundARingRoadPointByPoint) {
    TestWorld w;
    ASSERT_TRUE(w.load(kRing));
    auto& look = *w.object("Car/Arrow").get_component<LookAtTarget>();
    struct Step {
        const char* name;
        Vec3 car;
        bool plowing;  // the target is the zone (EnableParking switched it), else the parking zone
        int point;     // the road point aimed at afterwards, -1: straight at the target
        Vec3 aim;      // where the arrow points
    };
    for (const Step& s : {Step{"on the way to the parking zone", {3, 0, -25}, false, -1, {0, 0, -10}},
                          Step{"parked: the nearest point is reached", {0, 0, -2}, true, 1, {0, 0, 20}},
                          Step{"half way, not yet in reach", {0.5f, 0, 10}, true, 1, {0, 0, 20}},
                          Step{"within reach of P1", {1, 0, 17}, true, 2, {0, 0, 40}},
                          Step{"past P2 without touching it", {-8, 0, 42}, true, 3, {-20, 0, 40}},
                          Step{"a corner cut past P3 and P4", {-38, 0, 36}, true, 5, {-40, 0, 20}},
                          Step{"down the far side", {-40, 0, 2}, true, 7, {-20, 0, 0}},
                          Step{"after the last point the ring starts again", {-18, 0, 0}, true, 0, {0, 0, 0}},
                          Step{"and goes on round", {-1, 0, 1}, true, 1, {0, 0, 20}},
                          Step{"back to a plain target", {0, 0, 5}, false, -1, {0, 0, -10}}}) {
        SCOPED_TRACE(s.name);
        look.Target = &w.object(s.plowing ? "Zone" : "Park");
        expect_aim(w, look, s.car, s.point, s.aim);
    }
}

// A road that reaches its goal ends there: from the point on the goal the arrow
// aims at the goal itself (with the offset) and never starts the road again.
TEST(LookAtTarget, ARoadToTheGoalEndsOnIt) {
    TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [
        {"name": "Block", "position": [20, 0, 40]},
        {"name": "Road", "children": [{"name": "A", "position": [0, 0, 0]}, {"name": "B", "position": [0, 0, 20]},
                                      {"name": "C", "position": [21, 0, 41]}, {"name": "D", "position": [25, 0, 60]}]},
        {"name": "Car", "children": [{"name": "Arrow", "components": [{"class": "LookAtTarget", "xOffset": 2,
            "Target": "Block", "Road": "Road", "roadLead": 0}]}]}]})"));
    auto& look = *w.object("Car/Arrow").get_component<LookAtTarget>();
    struct Step {
        Vec3 car;
        int point;
        Vec3 aim;
    };
    for (const Step& s : {Step{{0, 0, 1}, 1, {-2, 0, 20}}, Step{{1, 0, 18}, 2, {18, 0, 40}},
                          Step{{30, 0, 30}, 2, {18, 0, 40}}, Step{{19, 0, 39}, 2, {18, 0, 40}}}) {
        expect_aim(w, look, s.car, s.point, s.aim);
    }
}

// A road without points, or a road with nothing to lead to, says so once and
// leaves the arrow as it was without one.
TEST(LookAtTarget, AMissingRoadOrTargetLogsOneLine) {
    TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [
        {"name": "Goal", "position": [10, 0, 0]},
        {"name": "Road", "children": [{"name": "Only", "position": [0, 0, 50]}]},
        {"name": "Short", "components": [{"class": "LookAtTarget", "xOffset": 0, "Target": "Goal", "Road": "Road"}]},
        {"name": "Lost", "components": [{"class": "LookAtTarget", "Road": "Short"}]},
        {"name": "Road2", "children": [{"name": "A"}, {"name": "B", "position": [0, 0, 9]}]},
        {"name": "Lost Too", "components": [{"class": "LookAtTarget", "Road": "Road2"}]}]})"));
    w.frames(3);
    const Vec3 f = w.object("Short").transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-4f);
    EXPECT_EQ(w.object("Short").get_component<LookAtTarget>()->roadPoint, -1);
    EXPECT_NEAR(w.object("Lost Too").transform().forward().z, 1, 1e-4f);
    int lines = 0;
    for (const std::string& line : w.log()) lines += line.find("LookAtTarget on") != std::string::npos;
    EXPECT_EQ(lines, 3);  // the short road, the road of no points, the road with no target
    EXPECT_TRUE(w.logged("LookAtTarget on 'Short': road 'Road' has fewer than two points"));
    EXPECT_TRUE(w.logged("LookAtTarget on 'Lost Too' has a road but no Target"));
}

namespace {
// Slides the car from one point to another over `seconds`, a frame at a time.
void drive(TestWorld& w, Vec3 from, Vec3 to, float seconds) {
    const int n = static_cast<int>(seconds * 60);
    for (int i = 1; i <= n; ++i) {
        w.object("Car").transform().set_position(from + (to - from) * (static_cast<float>(i) / n));
        w.frames(1);
    }
}
}  // namespace

// At a hairpin the far leg lies within reach across the bank between the legs:
// the arrow aims at the bend ahead, never across the wall at the far leg.
TEST(LookAtTarget, NeverPointsAcrossAWallAtAHairpin) {
    TestWorld w;
    ASSERT_TRUE(w.load(R"({"objects": [
        {"name": "Zone", "position": [3.5, 0, -60]},
        {"name": "Road", "children": [
            {"name": "A0", "position": [0, 0, 0]}, {"name": "A1", "position": [0, 0, 10]}, {"name": "A2", "position": [0, 0, 20]},
            {"name": "Bend 1", "position": [1.5, 0, 24]}, {"name": "Bend 2", "position": [3.5, 0, 25]},
            {"name": "Bend 3", "position": [5.5, 0, 24]},
            {"name": "B0", "position": [7, 0, 20]}, {"name": "B1", "position": [7, 0, 10]}, {"name": "B2", "position": [7, 0, 0]}]},
        {"name": "Bank Wall", "position": [3.5, 0.6, 8], "components": [{"class": "BoxCollider", "size": [1, 2.2, 26]}]},
        {"name": "Car", "position": [0, 0, 19], "children": [
            {"name": "Arrow", "position": [0, 2, 0], "components": [{"class": "LookAtTarget", "xOffset": 0,
                "Target": "Zone", "Road": "Road", "RoadGoals": ["Zone"], "roadReach": 8, "roadLead": 0}]}]}]})"));
    auto& look = *w.object("Car/Arrow").get_component<LookAtTarget>();
    look.roadPoint = 2;
    expect_aim(w, look, {0, 0, 19}, 7, {5.5f, 0, 24});  // B1 is the point reached, Bend 3 the one in sight
    expect_aim(w, look, {6, 0, 23}, 7, {7, 0, 10});     // round the bend, the far leg is in sight
    // With a lead of 12 m the spot on the far leg is out of sight; the one 6 m off, up the near leg, is not.
    look.roadLead = 12;
    look.roadPoint = 3;
    expect_aim(w, look, {0, 0, 17}, 3, {1.088f, 0, 22.9f});
}

// Round a ring that never reaches its target (a loop to plow), the arrow leads
// whichever way the vehicle goes: turned round for a second, it leads back the
// other way from the point now ahead.
TEST(LookAtTarget, LeadsARingWhicheverWayTheCarGoesRound) {
    TestWorld w;
    ASSERT_TRUE(w.load(kRing));
    auto& look = *w.object("Car/Arrow").get_component<LookAtTarget>();
    look.Target = &w.object("Zone");
    drive(w, {0, 0, -2}, {0, 0, 12}, 2);
    EXPECT_EQ(look.roadPoint, 1);
    drive(w, {0, 0, 12}, {0, 0, 9}, 0.5f);  // a short roll back is not a turn
    EXPECT_EQ(look.roadPoint, 1);
    drive(w, {0, 0, 9}, {0, 0, 1}, 1.2f);
    EXPECT_EQ(look.roadPoint, 7);
    drive(w, {0, 0, 1}, {-17, 0, 0}, 2.5f);
    expect_aim(w, look, {-17, 0, 0}, 6, {-40, 0, 0});
}

// With a lead the arrow aims at the first spot on the road that far from the
// car, round a corner too; through a bend of points it turns smoothly, where
// aiming at each point in turn flicks it as every point is passed.
TEST(LookAtTarget, ALeadAlongTheRoadTurnsTheArrowSmoothly) {
    {
        TestWorld w;
        ASSERT_TRUE(w.load(kRing));
        auto& look = *w.object("Car/Arrow").get_component<LookAtTarget>();
        look.Target = &w.object("Zone");
        look.roadLead = 10;
        look.roadPoint = 1;
        expect_aim(w, look, {0, 0, 5}, 1, {0, 0, 15});
        expect_aim(w, look, {0, 0, 35}, 2, {-8.66f, 0, 40});  // round the corner, 10 m from the car
    }
    // A bend of radius 40 m, a point every 10 degrees (about 7 m).
    std::string points;
    auto on_bend = [](float degrees) {
        const float a = glm::radians(degrees);
        return Vec3(40 - 40 * std::cos(a), 0, 40 * std::sin(a));
    };
    for (int k = 0; k <= 12; ++k) {
        const Vec3 p = on_bend(10.0f * k);
        points += std::string(k ? "," : "") + R"({"name": "P)" + std::to_string(k) + R"(", "position": [)" +
                  std::to_string(p.x) + ", 0, " + std::to_string(p.z) + "]}";
    }
    for (float lead : {10.0f, 0.0f}) {
        TestWorld w;
        ASSERT_TRUE(w.load(R"({"objects": [{"name": "Zone", "position": [40, 0, 0]}, {"name": "Road", "children": [)" +
                           points + R"(]}, {"name": "Car", "children": [{"name": "Arrow", "components": [{"class": "LookAtTarget",
                           "xOffset": 0, "Target": "Zone", "Road": "Road", "RoadGoals": ["Zone"], "roadLead": )" +
                           std::to_string(lead) + "}]}]}]}"));
        float last_yaw = 0, worst = 0;
        for (float degrees = 5; degrees <= 80; degrees += 0.5f) {
            w.object("Car").transform().set_position(on_bend(degrees));
            w.frames(1);
            const Vec3 f = w.object("Car/Arrow").transform().forward();
            const float yaw = glm::degrees(std::atan2(f.x, f.z));
            const float turn = std::abs(std::remainder(yaw - last_yaw, 360.0f));
            if (degrees > 5) worst = std::max(worst, turn);
            last_yaw = yaw;
        }
        if (lead > 0) EXPECT_LT(worst, 2.0f) << "a flick of " << worst << " degrees with a lead";
        else EXPECT_GT(worst, 5.0f) << "point by point flicks as each point is passed";
    }
}
