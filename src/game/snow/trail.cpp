/*
 * Draws a fading ribbon behind a moving object. start creates a separate object with a renderer
 * whose mesh builder calls back into rebuild_mesh; update drops old points, takes new ones and
 * marks the mesh stale, and the strip is built from `points` when the renderer needs it. The first
 * pointCnt entries are live, newest first: points[0] rides with the emitter and the rest stay
 * where they were left. Once emission stops the shape is frozen, and fade_out lowers the tint
 * until the ribbon and this component are destroyed.
 */
#include "game/snow/trail.h"

#include <algorithm>
#include <cmath>

#include "platform/core/class_registry.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"

ENGINE_REGISTER(Trail);

using engine::Color;
using engine::Vec3;

namespace {
// At least 2, because take_points writes the first two slots without growing the list.
constexpr size_t kInitialCapacity = 100;
constexpr size_t kGrowth = 50;

Color blend(const Color& a, const Color& b, float t) {
    t = engine::clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The absolute value is needed because q and -q are the same rotation; the cap at 1 keeps rounding
// from giving acos a value outside its range. A dot of 0.7071 gives 90 degrees.
float angle_between(const engine::Quat& a, const engine::Quat& b) {
    const float d = std::min(1.0f, std::abs(glm::dot(a, b)));
    return glm::degrees(2.0f * std::acos(d));
}
}  // namespace

void Trail::Point::update(const engine::Transform& t, float time_now) {
    timeCreated = time_now;
    position = t.position();
    rotation = t.rotation();
    used = true;
}

void Trail::Point::describe(engine::Fields& f) {
    f.field("timeCreated", timeCreated);
    f.field("position", position);
    f.field("rotation", rotation);
}

void Trail::describe(engine::Fields& f) {
    Behaviour::describe(f);
    f.field("material", material);
    f.field("instanceMaterial", instanceMaterial);
    f.field("emit", emit);
    f.field("emittingDone", emittingDone);
    f.field("lifeTime", lifeTime);
    f.field("lifeTimeRatio", lifeTimeRatio);
    f.field("fadeOutRatio", fadeOutRatio);
    f.field("colors", colors);
    f.field("widths", widths);
    f.field("maxAngle", maxAngle);
    f.field("minVertexDistance", minVertexDistance);
    f.field("maxVertexDistance", maxVertexDistance);
    f.field("optimizeAngleInterval", optimizeAngleInterval);
    f.field("optimizeDistanceInterval", optimizeDistanceInterval);
    f.field("optimizeCount", optimizeCount);
    f.field("lieFlat", lieFlat);
    f.field("groundOffset", groundOffset);
    f.field("trailObj", trailObj);
    f.field("mesh", mesh);
    f.field("points", points);
    f.field("pointCnt", pointCnt);
}

float Trail::now() const { return static_cast<float>(world().time().time); }

// The remembered renderer is used only while it belongs to trailObj; otherwise it is looked up on
// that object. Null when there is no ribbon object, so callers check.
engine::MeshRenderer* Trail::ribbon() const {
    engine::GameObject* obj = trailObj.get();
    if (!obj) return nullptr;
    if (engine::MeshRenderer* r = mesh.get(); r && &r->game_object() == obj) return r;
    return obj->get_component<engine::MeshRenderer>();
}

void Trail::start() {
    points.assign(kInitialCapacity, Point{});
    engine::GameObject& obj = world().create_object("Trail");
    trailObj = &obj;
    auto& renderer = obj.add_component<engine::MeshRenderer>();
    mesh = &renderer;
    instanceMaterial = material;
    renderer.world_space = true;
    if (!material.empty()) renderer.set_material_name(material);
    engine::Material& m = renderer.material();  // the ribbon's own copy
    m.vertex_colors = true;
    m.double_sided = true;
    renderer.set_enabled(false);
    // The builder holds a bare `this`, which is why both on_destroy and the destructor clear it.
    renderer.set_mesh_builder([this] { rebuild_mesh(); });
}

Trail::~Trail() {
    if (engine::MeshRenderer* r = mesh.get()) r->set_mesh_builder(nullptr);
}

void Trail::on_destroy() {
    // Has to come before the builder is cleared, since a stale mesh needs it and this trail's
    // points.
    flush_mesh();
    if (engine::MeshRenderer* r = mesh.get()) r->set_mesh_builder(nullptr);
}

// The ribbon shows this frame's points from here on: built now, before they change.
void Trail::flush_mesh() {
    if (engine::MeshRenderer* r = mesh.get(); r && r->mesh_is_stale()) r->shared_mesh();
}

void Trail::update() {
    if (world().unseen(*this, engine::World::FrameHook::update)) return;  // a ribbon nobody sees: no points, no rays
    // Together these two lines make stopping final: one update with `emit` off sets emittingDone,
    // which then forces `emit` off even if it is turned on again.
    if (!emit) emittingDone = true;
    if (emittingDone) emit = false;
    // Before expire, which shortens the point list that a pending build still has to read.
    if (!emit) flush_mesh();
    expire();
    // A long trail is sampled more coarsely: at a limit of 100, a steady 103 points loosen both
    // thresholds on three successive updates, until the limit reaches 103.
    if (pointCnt > optimizeCount) {
        ++optimizeCount;
        maxAngle += optimizeAngleInterval;
        maxVertexDistance += optimizeDistanceInterval;
    }
    if (emit) take_points();
    engine::MeshRenderer* r = ribbon();
    if (pointCnt < 2) {
        if (r) r->set_enabled(false);
        return;
    }
    if (r) r->set_enabled(true);
    lifeTimeRatio = 1 / lifeTime;
    if (emit) {
        // The build may run later than this update, so ages are measured from the time kept here;
        // after emission stops it no longer advances, and the colours and widths along the ribbon
        // stay put.
        mesh_time_ = now();
        if (r) r->mesh_stale();
    } else {
        fade_out();
    }
}

// Works from the oldest end and stops at the first point still within its lifetime, as all those
// before it are newer.
void Trail::expire() {
    const float t = now();
    for (int i = pointCnt - 1; i >= 0; --i) {
        Point& p = points[static_cast<size_t>(i)];
        if (p.used && p.timeAlive(t) <= lifeTime) break;
        p.used = false;
        --pointCnt;
    }
}

// Shifts the live points one slot towards the tail and takes a fresh head; the former head becomes
// points[1] and stays fixed from then on.
void Trail::insertPoint() {
    if (static_cast<size_t>(pointCnt) >= points.size()) points.resize(points.size() + kGrowth);
    for (int i = pointCnt; i > 0; --i) points[static_cast<size_t>(i)] = points[static_cast<size_t>(i - 1)];
    take(points[0], transform());
    ++pointCnt;
}

void Trail::take_points() {
    const engine::Transform& t = transform();
    // Two points at one spot: a head to move and a fixed one to measure from.
    if (pointCnt == 0) {
        take(points[0], t);
        take(points[1], t);
        pointCnt = 2;
    }
    // A lone survivor of expire moves to slot 1, so the comparisons below have a live point.
    if (pointCnt == 1) insertPoint();
    const Vec3 d = points[1].position - t.position();
    const float d2 = glm::dot(d, d);
    const bool far_enough = d2 > minVertexDistance * minVertexDistance;
    const bool needs_point = d2 > maxVertexDistance * maxVertexDistance ||
                             angle_between(t.rotation(), points[1].rotation) > maxAngle;
    // Turning alone adds nothing until the emitter has also moved far enough. With a minimum of
    // 0.1 m, a maximum of 10 m and 2 degrees, a 5 degree turn adds a point after 0.2 m but not
    // after 0.05 m.
    if (far_enough && needs_point) {
        if (static_cast<size_t>(pointCnt) == points.size()) points.resize(points.size() + kGrowth);
        insertPoint();
    } else {
        take(points[0], t);
    }
}

void Trail::take(Point& p, const engine::Transform& t) {
    p.update(t, now());
    if (!lieFlat) return;
    // Rest on whatever is under the blade; a short ray from just above it, so
    // it starts below the vehicle's own body.
    constexpr float kRise = 0.15f, kReach = 1.5f;  // metres
    engine::PhysicsWorld* physics = world().find_system<engine::PhysicsWorld>();
    if (!physics) return;
    // Reaches 1.35 m below the emitter; with no hit the point keeps the emitter's height.
    if (const auto hit = physics->raycast(p.position + Vec3(0, kRise, 0), Vec3(0, -1, 0), kReach))
        p.position.y = hit->point.y + std::clamp(groundOffset, 0.0f, 0.5f);
}

// Offset from the centre line to one edge; the other edge is its negative. Unless lying flat, the
// width runs along the emitter's own up axis. The flat direction is cached in the point and
// recomputed only when its rotation changes.
Vec3 Trail::half_across(Point& p, float half) const {
    if (!lieFlat) return p.rotation * Vec3(0, half, 0);
    if (p.rotation != p.flat_across_for) {
        // Level and square to the heading, so a tilting emitter never stands the ribbon up.
        Vec3 ahead = p.rotation * Vec3(0, 0, 1);
        ahead.y = 0;
        if (glm::dot(ahead, ahead) < 1e-6f) {
            ahead = p.rotation * Vec3(0, 1, 0);  // pointing straight down or up
            ahead.y = 0;
            if (glm::dot(ahead, ahead) < 1e-6f) ahead = Vec3(0, 0, 1);
        }
        // A heading of (0, 0, 1) gives (-1, 0, 0): level, and of unit length so that `half` alone
        // sets the width.
        p.flat_across = glm::normalize(glm::cross(ahead, Vec3(0, 1, 0)));
        p.flat_across_for = p.rotation;
    }
    return p.flat_across * half;
}

// Ratio 0 is a new point and 1 the end of its life. With three colours, 0.75 gives s = 1.5 and k =
// 1, halfway between the second and third.
Color Trail::color_at(float ratio) const {
    const size_t n = colors.size();
    if (n == 0) return blend({1, 1, 1, 1}, {0, 0, 0, 0}, ratio);
    if (n == 1) return blend(colors[0], {0, 0, 0, 0}, ratio);
    if (n == 2) return blend(colors[0], colors[1], ratio);
    const float s = ratio * static_cast<float>(n - 1);
    const size_t k = std::min(static_cast<size_t>(std::max(0.0f, std::floor(s))), n - 2);  // stay inside at ratio 1
    return blend(colors[k], colors[k + 1], s - static_cast<float>(k));
}

// Spaced like the colours: five widths at ratio 0.5 give s = 2, exactly the third. An empty list
// means 1 m across.
float Trail::width_at(float ratio) const {
    const size_t m = widths.size();
    if (m == 0) return 1;
    if (m == 1) return widths[0];
    if (m == 2) return engine::lerp(widths[0], widths[1], ratio);
    const float s = ratio * static_cast<float>(m - 1);
    const size_t k = std::min(static_cast<size_t>(std::max(0.0f, std::floor(s))), m - 2);
    return engine::lerp(widths[k], widths[k + 1], s - static_cast<float>(k));
}

void Trail::rebuild_mesh() {
    engine::MeshRenderer* r = ribbon();
    if (!r) return;
    engine::MeshData& strip = r->mesh();
    const size_t count = static_cast<size_t>(pointCnt);
    // The arrays keep their capacity from frame to frame, and take room for
    // as many points as the point list holds: they grow only when it grows.
    if (const size_t room = std::max(points.size(), count); strip.indices.capacity() < 6 * room) {
        strip.positions.reserve(2 * room);
        strip.uvs.reserve(2 * room);
        strip.colors.reserve(2 * room);
        strip.normals.reserve(2 * room);
        strip.indices.reserve(6 * room);
    }
    strip.positions.resize(2 * count);
    strip.uvs.resize(2 * count);
    strip.colors.resize(2 * count);
    strip.normals.assign(2 * count, Vec3(0, 1, 0));
    // One quad, two triangles, between neighbouring points: 3 points make 6 vertices and 12
    // indices. The count must be at least 1 or the unsigned subtraction wraps.
    strip.indices.resize(6 * count - 6);
    const float t = mesh_time_;
    const float head_age = points[0].timeAlive(t);
    const float span = points[count - 1].timeAlive(t) - head_age;
    const float uv_scale = span > 0 ? 1 / span : 0;  // the first frame's segment has no length
    for (size_t i = 0; i < count; ++i) {
        Point& p = points[i];
        const float ratio = p.timeAlive(t) * lifeTimeRatio;
        const Color c = color_at(ratio);
        const float half = width_at(ratio) * 0.5f;
        // Flat points mostly keep their direction: no call for those.
        const Vec3 across = lieFlat && p.rotation == p.flat_across_for ? p.flat_across * half : half_across(p, half);
        strip.positions[2 * i] = p.position + across;
        strip.positions[2 * i + 1] = p.position - across;
        strip.colors[2 * i] = c;
        strip.colors[2 * i + 1] = c;
        // The texture runs from 0 at the head to 1 at the tail by age, not by distance.
        const float u = (p.timeAlive(t) - head_age) * uv_scale;
        strip.uvs[2 * i] = {u, 0};
        strip.uvs[2 * i + 1] = {u, 1};
        if (i > 0) {
            const uint32_t v = static_cast<uint32_t>(2 * i);
            uint32_t* tri = &strip.indices[6 * (i - 1)];
            // For i = 1 the triangles are 0, 1, 2 and 3, 2, 1, sharing the edge between vertices 1
            // and 2.
            tri[0] = v - 2, tri[1] = v - 1, tri[2] = v;
            tri[3] = v + 1, tri[4] = v, tri[5] = v - 1;
        }
    }
    strip.mark_changed();
}

void Trail::fade_out() {
    engine::MeshRenderer* r = ribbon();
    if (!r) return;
    engine::Material& m = r->material();
    Color tint = m.get_color("_TintColor");  // white unless the material says otherwise
    // A fadeOutRatio of 1 with a 2 s lifetime takes 0.5 off the alpha each second, so a full tint
    // is gone in 2 s.
    tint.a -= fadeOutRatio * lifeTimeRatio * world().time().delta_time;
    if (tint.a > 0) {
        m.set_color("_TintColor", tint);
        return;
    }
    // A renderer from ribbon() implies that trailObj is set. The object carrying this component is
    // left in place.
    world().destroy(*trailObj);
    world().destroy(*this);
}
