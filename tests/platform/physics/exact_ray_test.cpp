// ExactRay against Bullet's own ray test (its iterative convex cast) on each
// shape the levels use. Bullet stops its cast once within 1 mm of the surface,
// rounds in single precision, and gives up on some rays that only graze a
// curve, so the two agree to this:
//  - both hit: the exact hit lies on the surface (1e-5 m), Bullet's outside it
//    by at most 1 mm and inside by at most 0.5 mm; so the distances differ by
//    at most 1 mm over the cosine of the angle of incidence (or 0.5 mm the
//    other way), the normals by the arc between the two points over the
//    margin plus 1e-3 (0.06 on a box with a thin margin, whose rounded edges
//    Bullet's normals only approximate), and the child met is the same;
//  - one hits alone only where the ray passes within 1 mm of the surface
//    (Bullet's slack) or sinks at most 1 cm into it (a graze Bullet gave up on).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/exact_ray.h"

using engine::ExactRay;

namespace {

constexpr double kSlack = 1e-3;      // metres: where Bullet's cast stops short
constexpr double kRounding = 5e-4;   // metres: how far inside Bullet's hit may fall
constexpr double kOnSurface = 1e-5;  // metres: how close the exact hit lies
constexpr double kGraze = 1e-2;      // metres: depth of a graze Bullet may give up on

struct Answer {
    double fraction = 1;
    btVector3 normal{0, 0, 0};
    int part = -1;
};

// Bullet's answer, as the world's ray test asked it before.
std::optional<Answer> bullet_answer(const btCollisionShape& shape, const btTransform& where, const btVector3& from,
                                    const btVector3& to) {
    struct Callback : btCollisionWorld::RayResultCallback {
        Answer answer;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            answer.fraction = r.m_hitFraction;
            answer.normal = r.m_hitNormalLocal;
            answer.part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return r.m_hitFraction;
        }
    } cb;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btCollisionObject object;
    object.setCollisionShape(const_cast<btCollisionShape*>(&shape));
    object.setWorldTransform(where);
    btTransform a, b;
    a.setIdentity();
    b.setIdentity();
    a.setOrigin(from);
    b.setOrigin(to);
    btCollisionWorld::rayTestSingle(a, b, &object, object.getCollisionShape(), where, cb);
    if (!cb.hasHit()) return std::nullopt;
    return cb.answer;
}

std::optional<Answer> exact_answer(const btCollisionShape& shape, const btTransform& where, const btVector3& from,
                                   const btVector3& to) {
    ExactRay::Hit hit;
    if (!ExactRay(from, to).meet(shape, where, hit)) return std::nullopt;
    return Answer{hit.fraction, hit.normal, hit.part};
}

// How far a point lies outside a shape (negative inside, to within the
// margin's depth): the distance to its core less the margin; for a compound,
// the least over its children.
double outside(const btCollisionShape& shape, const btTransform& where, const btVector3& world) {
    if (shape.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(shape);
        double least = 1e30;
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            least = std::min(least, outside(*compound.getChildShape(i), where * compound.getChildTransform(i), world));
        return least;
    }
    const auto& convex = static_cast<const btConvexShape&>(shape);
    const btVector3 p = where.invXform(world);
    // The core is a box, a segment or a point: its closest point to p by clamping.
    btVector3 q = p;
    q.setMax(convex.localGetSupportingVertexWithoutMargin(btVector3(-1, -1, -1)));
    q.setMin(convex.localGetSupportingVertexWithoutMargin(btVector3(1, 1, 1)));
    return (p - q).length() - convex.getMargin();
}

double least_margin(const btCollisionShape& shape) {
    if (!shape.isCompound()) return shape.getMargin();
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    double least = 1e30;
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        least = std::min(least, least_margin(*compound.getChildShape(i)));
    return least;
}

// The least of `outside` over the ray (convex along it: a ternary search).
double nearest_approach(const btCollisionShape& shape, const btTransform& where, const btVector3& from,
                        const btVector3& to) {
    double lo = 0, hi = 1;
    auto at = [&](double t) { return outside(shape, where, from.lerp(to, btScalar(t))); };
    for (int i = 0; i < 200; ++i) {
        const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
        if (at(a) < at(b)) hi = b;
        else lo = a;
    }
    return at((lo + hi) / 2);
}

struct Shape {
    const char* name;
    std::unique_ptr<btCollisionShape> shape;
    btTransform where;
    double normal_noise = 1e-3;  // how far Bullet's normal may stray
    std::vector<std::unique_ptr<btCollisionShape>> children;
};

// A body of four parts, two boxes flush end to end (rays down their seam meet both at once).
Shape car_body() {
    Shape s{"a body: two boxes, a ball, a bar", std::make_unique<btCompoundShape>(true), {}, 1e-3, {}};
    auto& compound = static_cast<btCompoundShape&>(*s.shape);
    auto add = [&](std::unique_ptr<btCollisionShape> part, const btTransform& at) {
        compound.addChildShape(at, part.get());
        s.children.push_back(std::move(part));
    };
    for (float z : {1.0f, -1.0f}) {
        auto box = std::make_unique<btBoxShape>(btVector3(0.9f, 0.5f, 1.0f));
        box->setMargin(0.04f);
        add(std::move(box), btTransform(btQuaternion::getIdentity(), {0, 0, z}));
    }
    add(std::make_unique<btSphereShape>(0.2f), btTransform(btQuaternion::getIdentity(), {0.5f, 0.6f, 1.8f}));
    add(std::make_unique<btCapsuleShapeX>(0.1f, 1.6f), btTransform(btQuaternion(btVector3(0, 1, 0), 0.1f), {0, -0.3f, 2.2f}));
    s.where = btTransform(btQuaternion(btVector3(0, 1, 0), 0.6f), {4, 1, -3});
    return s;
}

std::vector<Shape> shapes() {
    auto place = [](float yaw, float pitch, btVector3 at) {
        btQuaternion q;
        q.setEulerZYX(0.2f * pitch, yaw, pitch);
        return btTransform(q, at);
    };
    std::vector<Shape> out;
    auto car = std::make_unique<btBoxShape>(btVector3(0.95f, 1.0f, 2.1f));
    car->setMargin(0.04f);
    out.push_back({"traffic car box", std::move(car), place(0, 0, {3, 1, -2}), 1e-3, {}});
    auto turned = std::make_unique<btBoxShape>(btVector3(0.6f, 0.4f, 1.5f));
    turned->setMargin(0.04f);
    out.push_back({"turned box", std::move(turned), place(0.7f, 0.3f, {-1, 0.5f, 2}), 1e-3, {}});
    auto thin = std::make_unique<btBoxShape>(btVector3(2.0f, 0.03f, 1.0f));
    thin->setMargin(0.015f);
    out.push_back({"thin box, thin margin", std::move(thin), place(0.2f, 0, {0, 0.2f, 0}), 0.06, {}});
    out.push_back({"ball", std::make_unique<btSphereShape>(0.5f), place(0, 0, {1, 1, 1}), 1e-3, {}});
    out.push_back({"pine trunk (capsule up)", std::make_unique<btCapsuleShape>(0.4f, 5.2f), place(0, 0, {-2, 3, 4}), 1e-3, {}});
    out.push_back({"capsule along x, tilted", std::make_unique<btCapsuleShapeX>(0.3f, 1.0f), place(0.4f, 0.5f, {0, 1, 0}), 1e-3, {}});
    out.push_back({"capsule along z", std::make_unique<btCapsuleShapeZ>(0.25f, 2.0f), place(1.1f, 0, {2, 0.5f, 3}), 1e-3, {}});
    out.push_back(car_body());
    return out;
}

// Rays through and past the shape from all round: each way, a grid of
// starting points across it, some lengths too short to reach.
std::vector<std::pair<btVector3, btVector3>> rays_at(const Shape& s) {
    btVector3 lo, hi;
    s.shape->getAabb(s.where, lo, hi);
    const btVector3 centre = (lo + hi) * 0.5f;
    const btScalar size = (hi - lo).length();
    std::vector<std::pair<btVector3, btVector3>> rays;
    for (int yaw = 0; yaw < 12; ++yaw)
        for (int pitch = -2; pitch <= 2; ++pitch) {
            const btScalar a = 0.5236f * yaw + 0.1f, b = 0.55f * pitch;
            const btVector3 way(std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a));
            const btVector3 u = way.cross(btVector3(0.3f, 1, 0.1f)).normalized(), v = way.cross(u);
            for (int i = -6; i <= 6; ++i)
                for (int j = -6; j <= 6; ++j) {
                    const btVector3 from = centre - way * size + (u * btScalar(i) + v * btScalar(j)) * (size / 11);
                    const btScalar length = size * (j % 3 == 0 ? 0.9f : 2.0f);
                    rays.push_back({from, from + way * length});
                }
        }
    return rays;
}

void expect_agree(const Shape& s, const btVector3& from, const btVector3& to, const std::string& what) {
    SCOPED_TRACE(std::string(s.name) + ", " + what);
    const auto old = bullet_answer(*s.shape, s.where, from, to);
    const auto now = exact_answer(*s.shape, s.where, from, to);
    const double length = (to - from).length();
    if (old.has_value() != now.has_value()) {
        const double approach = nearest_approach(*s.shape, s.where, from, to);
        if (old) EXPECT_LE(approach, kSlack + kOnSurface) << "Bullet alone hits";
        else EXPECT_GE(approach, -kGraze) << "the exact test alone hits";
        return;
    }
    if (!now) return;
    if (now->part != old->part) {
        // Bullet's slack met a part the ray passes within 1 mm of, before the part it meets.
        ASSERT_TRUE(s.shape->isCompound() && old->part >= 0);
        const auto& compound = static_cast<const btCompoundShape&>(*s.shape);
        const btCollisionShape& part = *compound.getChildShape(old->part);
        const btTransform at = s.where * compound.getChildTransform(old->part);
        EXPECT_LE(nearest_approach(part, at, from, to), kSlack + kOnSurface);
        const auto alone = exact_answer(part, at, from, to);
        EXPECT_TRUE(!alone || alone->fraction >= now->fraction);
        return;
    }
    if (now->fraction == 0) {  // started inside, heading in
        EXPECT_LE(old->fraction * length, kSlack);
        return;
    }
    const btVector3 way = (to - from) / btScalar(length);
    const btVector3 p_now = from + (to - from) * btScalar(now->fraction);
    const btVector3 p_old = from + (to - from) * btScalar(old->fraction);
    EXPECT_NEAR(outside(*s.shape, s.where, p_now), 0, kOnSurface);
    EXPECT_GE(outside(*s.shape, s.where, p_old), -kRounding);
    EXPECT_LE(outside(*s.shape, s.where, p_old), kSlack + kOnSurface);
    const double incidence = std::max(1e-3, static_cast<double>(-now->normal.dot(way)));
    const double gap = (now->fraction - old->fraction) * length;
    EXPECT_GE(gap, -kRounding);
    EXPECT_LE(gap, (kSlack + kOnSurface) / incidence);
    EXPECT_NEAR(now->normal.length(), 1, 1e-5);
    EXPECT_LE((now->normal - old->normal).length(),
              (p_now - p_old).length() / least_margin(*s.shape) + s.normal_noise);
}

}  // namespace

TEST(ExactRay, AgreesWithBulletsCastOnEveryShapeFromAllRound) {
    for (const Shape& s : shapes()) {
        int n = 0;
        for (const auto& [from, to] : rays_at(s)) expect_agree(s, from, to, "ray " + std::to_string(n++));
    }
}

// Rays that start inside, graze, or end at the surface, each shape. The
// answer is stated for the boxes, and for the curved shapes where the case
// runs along their middle (their top is then a pole, their side a curve);
// the body of parts is only held to agree.
TEST(ExactRay, AgreesOnStartsInsideGrazesAndShortRays) {
    enum Expect { miss, hit, either };
    struct Case {
        const char* what;
        btVector3 from, to;  // in the shape's own frame, as fractions of its half size
        Expect box, curved;
    };
    const Case cases[] = {
        {"starts in the margin, heading in", {0, 0.985f, 0}, {0, -3, 0}, hit, hit},
        {"starts in the margin, heading out", {0, 0.985f, 0}, {0, 3, 0}, miss, miss},
        {"starts deep inside", {0.1f, 0.2f, 0.1f}, {3, 0.2f, 0.1f}, miss, miss},
        {"ends just short of the top", {0, 3, 0}, {0, 1.01f, 0}, miss, miss},
        {"ends just inside the top", {0, 3, 0}, {0, 0.99f, 0}, hit, hit},
        {"passes just clear of the side", {1.01f, 3, 0}, {1.01f, -3, 0}, miss, miss},
        {"skims a rounded corner", {0.99f, 3, 0.99f}, {0.99f, -3, 0.99f}, either, either},
        {"slants past a corner above the top", {3, 1.2f, 0}, {0, 1.2f, 3}, miss, miss},
        {"shallow onto the top", {-0.9f, 1.05f, 0}, {0.9f, 0.95f, 0}, hit, either},
        {"along the side, just inside", {0.99f, -3, 0.5f}, {0.99f, 3, 0.5f}, hit, either},
    };
    for (const Shape& s : shapes()) {
        btVector3 lo, hi;
        s.shape->getAabb(btTransform::getIdentity(), lo, hi);  // its own half size
        const bool box = s.shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
        for (const Case& c : cases) {
            const btVector3 from = s.where * (c.from * hi), to = s.where * (c.to * hi);
            expect_agree(s, from, to, c.what);
            const Expect expect = box ? c.box : c.curved;
            if (expect == either || s.shape->isCompound()) continue;
            EXPECT_EQ(exact_answer(*s.shape, s.where, from, to).has_value(), expect == hit) << s.name << ", " << c.what;
        }
    }
}

// A body's children: a ray down the seam of two flush boxes meets both at
// once, and the one named is the one Bullet names; a nearer hit already found stands.
TEST(ExactRay, SettlesTiesBetweenABodysPartsAsBulletDoes) {
    const Shape car = car_body();
    for (float x : {-0.5f, 0.0f, 0.3f}) {
        const btVector3 from = car.where * btVector3(x, 3, 0), to = car.where * btVector3(x, -3, 0);
        expect_agree(car, from, to, "down the seam");
        ASSERT_TRUE(exact_answer(*car.shape, car.where, from, to));
    }
    ExactRay::Hit nearer;
    nearer.fraction = 0.1f;  // something in front already
    const btVector3 above = car.where * btVector3(0, 3, 0.5f), below = car.where * btVector3(0, -3, 0.5f);
    EXPECT_FALSE(ExactRay(above, below).meet(*car.shape, car.where, nearer));
    EXPECT_EQ(nearer.fraction, 0.1f);
    nearer.fraction = 1;
    EXPECT_TRUE(ExactRay(above, below).meet(*car.shape, car.where, nearer));
    EXPECT_EQ(nearer.part, 0);
}

TEST(ExactRay, LeavesToBulletWhatItCannotMeet) {
    btBoxShape box(btVector3(1, 1, 1));
    btSphereShape ball(1);
    btCapsuleShapeZ capsule(0.5f, 1);
    btCylinderShape cylinder(btVector3(1, 1, 1));
    btEmptyShape nothing;
    btCompoundShape mixed, plain;
    mixed.addChildShape(btTransform::getIdentity(), &box);
    mixed.addChildShape(btTransform::getIdentity(), &cylinder);
    plain.addChildShape(btTransform::getIdentity(), &ball);
    plain.addChildShape(btTransform::getIdentity(), &capsule);
    struct Case {
        const btCollisionShape* shape;
        bool answered;
    };
    const Case cases[] = {{&box, true},       {&ball, true},     {&capsule, true}, {&plain, true},
                          {&cylinder, false}, {&nothing, false}, {&mixed, false}};
    for (const Case& c : cases) EXPECT_EQ(ExactRay::answers(*c.shape), c.answered) << c.shape->getName();
}
