#pragma once
// A ribbon behind a moving object (the plow's trail): sample points taken as
// the emitter moves and turns, a strip through them with width and colour by
// age (built when something draws it), and a fade through "_TintColor" once
// emission stops.
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/game_object.h"

namespace engine {
class MeshRenderer;
}

class Trail : public engine::Behaviour {
    ENGINE_COMPONENT(Trail)
public:
    struct Point {
        float timeCreated = 0;  // game seconds when made or last moved
        engine::Vec3 position{0};
        engine::Quat rotation{1, 0, 0, 0};
        bool used = false;
        // Unit direction level and square to the heading (flat ribbons), and the
        // rotation it was worked out for: made again only when that changes.
        engine::Vec3 flat_across{0};
        engine::Quat flat_across_for{0, 0, 0, 0};
        void describe(engine::Fields& f);
        void update(const engine::Transform& t, float now);
        float timeAlive(float now) const { return now - timeCreated; }
    };

    std::string material;               // named material the ribbon's own copy starts from
    std::string instanceMaterial;       // the ribbon's own copy of `material`, made at start
    bool emit = true;
    bool emittingDone = false;
    float lifeTime = 1;                 // seconds a point lives
    float lifeTimeRatio = 1;
    float fadeOutRatio = 0;             // speed of the fade-out
    std::vector<engine::Color> colors;  // along the ribbon, head to tail
    std::vector<float> widths;          // metres, head to tail
    float maxAngle = 2;                 // degrees of turn that force a new point
    float minVertexDistance = 0.1f;     // metres
    float maxVertexDistance = 1;        // metres
    float optimizeAngleInterval = 0.1f;
    float optimizeDistanceInterval = 0.05f;
    int optimizeCount = 30;
    // A plow's trail lies on the road: flat across the emitter's heading, this far
    // above the ground found under each point, whatever the emitter's pitch or roll.
    bool lieFlat = false;
    float groundOffset = 0.04f;  // metres, 0..0.5; used when lieFlat
    engine::Ref<engine::GameObject> trailObj;
    engine::Ref<engine::MeshRenderer> mesh;  // the ribbon's mesh, on trailObj, made at start
    std::vector<Point> points;  // index 0 is the head
    int pointCnt = 0;

    void describe(engine::Fields& f) override;
    ~Trail() override;
    void start() override;
    void update() override;
    void on_destroy() override;
    void insertPoint();

    engine::MeshRenderer* ribbon() const;

private:
    float now() const;
    void expire();
    void take_points();
    void rebuild_mesh();
    void flush_mesh();
    void fade_out();
    void take(Point& p, const engine::Transform& t);
    engine::Vec3 half_across(Point& p, float half) const;
    engine::Color color_at(float ratio) const;
    float width_at(float ratio) const;

    float mesh_time_ = 0;  // game seconds of the frame the ribbon's mesh shows
};
