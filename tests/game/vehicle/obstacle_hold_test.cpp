// Every vehicle driven into every kind of obstacle the levels line their
// roads with: it stays on its own side and on the ground, and holding Down
// with the wheel turned backs it out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>

#include "game/vehicle/car_main.h"
#include "game/vehicle/movement.h"
#include "platform/core/content.h"
#include "platform/core/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/car_controller.h"
#include "support/test_world.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

struct Vehicle {
    const char* prefab;
    float spawn_height;      // m, origin above the ground at rest
    float half_width;        // m, of the hull
    float rear, front;       // m, hull ends along the vehicle's z
};

const Vehicle kVehicles[] = {{"PlowTruck", 0.6f, 1.25f, -3.3f, 4.5f},
                             {"Tructor", 0.9f, 0.8f, -2.0f, 2.5f},
                             {"ATV", 0.4f, 0.45f, -0.96f, 1.18f},
                             {"Ambulance", 0.5f, 1.05f, -2.9f, 3.0f}};

// Each obstacle's near face lies on z = 0, facing the vehicle coming from -z.
struct Obstacle {
    const char* name;
    const char* objects;  // scene objects, JSON
    float far_z;          // the vehicle's centre beyond this is through...
    float half_width;     // ...while within this of x = 0; past the end it drove round
    bool post;            // a single post at the origin rather than a wall
};

const Obstacle kObstacles[] = {
    {"snow bank",
     R"({"prefab": "SnowBank", "position": [-13, 0.2, 1.1], "rotation": [0, 90, 0]},
        {"prefab": "SnowBank", "position": [0, 0.2, 1.1], "rotation": [0, 90, 0]},
        {"prefab": "SnowBank", "position": [13, 0.2, 1.1], "rotation": [0, 90, 0]})",
     1.1f, 19.5f, false},
    {"fence",
     R"({"name": "Rail", "position": [0, 0.6, 0.15], "rotation": [0, 90, 0],
         "components": [{"class": "BoxCollider", "size": [0.3, 1.2, 60]}]})",
     0.3f, 30, false},
    // Met at a slant a trunk may be driven round: only its standing inside the hull is through.
    {"tree", R"({"prefab": "PineTree", "position": [0, 0, 0.4]})", 1e9f, 0, true},
    {"building", R"({"prefab": "House", "position": [0, 0, 3.5]})", 3.5f, 4, false},
    {"level bounds",
     R"({"name": "Level Bounds", "position": [0, 0, -100], "components": [{"class": "LevelBounds", "size": [400, 0, 200]}]})",
     2.0f, 200, false},
    {"traffic car",
     R"({"prefab": "traffic0", "name": "Traffic", "position": [-4.2, 1, 0.95], "rotation": [0, 90, 0]},
        {"prefab": "traffic1", "name": "Traffic", "position": [0, 1, 0.95], "rotation": [0, 90, 0]},
        {"prefab": "traffic2", "name": "Traffic", "position": [4.2, 1, 0.95], "rotation": [0, 90, 0]})",
     0.95f, 6.3f, false},
};

struct Outcome {
    float deepest_z = -1e9f;  // the vehicle's centre, furthest in
    float highest = 0;        // m its origin rose; a van rocked on its springs rises half a metre, one on a 1.2 m rail more
    bool post_inside = false; // the post stood inside the hull
    float backed = 0;         // m the vehicle's centre moved from where it stood stuck, while reversing
    float freed_after = -1;   // s of reversing until it was 1 m back, -1 never
};

class Crash {
public:
    Crash(const Vehicle& v, const Obstacle& o, float kmh, float angle) : v_(v), o_(o) {
        auto content = std::make_shared<Content>();
        std::string why;
        EXPECT_TRUE(content->open(default_content_root() / "snow", why)) << why;
        w_->scenes().set_content(content);
        dir_ = Vec3(std::sin(glm::radians(angle)), 0, std::cos(glm::radians(angle)));
        // Start 3 m short of the face, on a line that meets it at x = 0.
        const Vec3 start = -dir_ * (3.0f + v.front) + Vec3(0, v.spawn_height, 0);
        std::ostringstream scene;
        scene << R"({"objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"class": "BoxCollider", "size": [600, 1, 600]}]},
          )" << o.objects << R"(,
          {"prefab": ")" << v.prefab << R"(", "name": "Car", "position": [)" << start.x << ", " << start.y << ", "
              << start.z << R"(], "rotation": [0, )" << angle << R"(, 0]},
          {"name": "CarMain", "components": [{"class": "CarMain", "reverseRequiresStop": false,
            "Cars": [{"object": "Car", "component": "CarController"}]}]}]})";
        w_.load(scene.str());
        for (Movement* m : w_->find_objects_of_type<Movement>()) m->set_enabled(false);  // a queue standing in the way
        car_ = w_.object("Car").get_component<CarController>();
        start_y_ = start.y;
        kmh_ = kmh;
    }

    Outcome run() {
        Outcome out;
        auto& in = w_->input();
        w_.frames(2, kFrame);
        car_->body()->set_velocity(dir_ * (kmh_ / 3.6f));
        // In at speed, then keep pushing a second as a player would.
        in.set_axis_override("Vertical", 1.0f);
        int frames = 0;
        while (frames < 120 && glm::dot(car_->velocity(), dir_) > 0.3f * kmh_ / 3.6f) step(out), ++frames;
        for (int i = 0; i < 60; ++i) step(out);
        // Hold Down with the wheel turned so the nose swings off: a slanted approach
        // slides right along the face, which so ends up on the vehicle's left.
        in.set_axis_override("Vertical", -1.0f);
        in.set_axis_override("Horizontal", -1.0f);
        const Vec3 stuck = centre();
        for (int i = 0; i < 180; ++i) {
            step(out);
            // Backing along a wall it met at a slant takes it away too: any metre counts.
            out.backed = std::max(out.backed, glm::length(centre() - stuck));
            if (out.freed_after < 0 && out.backed >= 1) out.freed_after = (i + 1) * kFrame;
        }
        in.set_axis_override("Vertical", std::nullopt);
        in.set_axis_override("Horizontal", std::nullopt);
        return out;
    }

private:
    Vec3 centre() const {
        const Transform& t = car_->transform();
        return t.transform_point(Vec3(0, 0, 0.5f * (v_.rear + v_.front)));
    }
    void step(Outcome& out) {
        w_.frames(1, kFrame);
        if (std::abs(centre().x) < o_.half_width) out.deepest_z = std::max(out.deepest_z, centre().z);
        out.highest = std::max(out.highest, car_->transform().position().y - start_y_);
        if (o_.post) {
            Vec3 p = car_->transform().inverse_transform_point(Vec3(0, 1, 0.4f));
            if (std::abs(p.x) < v_.half_width - 0.05f && p.z > v_.rear + 0.05f && p.z < v_.front - 0.05f)
                out.post_inside = true;
        }
    }

    testing_support::TestWorld w_;
    const Vehicle& v_;
    const Obstacle& o_;
    CarController* car_ = nullptr;
    Vec3 dir_{0, 0, 1};
    float start_y_ = 0, kmh_ = 0;
};

}  // namespace

TEST(ObstacleHold, EveryVehicleStaysOutOfEveryObstacleAndBacksAway) {
    for (const Vehicle& v : kVehicles)
        for (const Obstacle& o : kObstacles)
            for (float kmh : {10.0f, 20.0f, 30.0f})
                for (float angle : {0.0f, 30.0f, 60.0f}) {
                    SCOPED_TRACE(std::string(v.prefab) + " into " + o.name + " at " + std::to_string(int(kmh)) +
                                 " km/h, " + std::to_string(int(angle)) + " deg");
                    const Outcome r = Crash(v, o, kmh, angle).run();
                    EXPECT_LT(r.deepest_z, o.far_z) << "went through";
                    EXPECT_LT(r.highest, 0.8f) << "climbed on top, " << r.highest << " m";
                    EXPECT_FALSE(r.post_inside) << "went through the post";
                    EXPECT_GE(r.freed_after, 0) << "backed only " << r.backed << " m in 3 s";
                }
}
