#include "platform/physics/exact_ray.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/math.h"

namespace engine {

namespace {

using D3 = glm::dvec3;  // the sums below in double: the answer is rounded once, at the end

D3 wide(const btVector3& v) { return D3(v.x(), v.y(), v.z()); }

// A shape as Bullet's convex cast sees it: every point within `margin` of a
// box of half extents `core` (a ball's core is a point, a capsule's a segment).
struct Rounded {
    D3 core{0};
    double margin = 0;
};

bool convex_kind(int type) {
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

bool rounded_of(const btCollisionShape& shape, Rounded& out) {
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const auto& box = static_cast<const btBoxShape&>(shape);
        out.core = wide(box.getHalfExtentsWithoutMargin());
        out.margin = box.getMargin();
        return true;
    }
    case SPHERE_SHAPE_PROXYTYPE:
        out.core = D3(0);
        out.margin = static_cast<const btSphereShape&>(shape).getRadius();
        return true;
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        out.core = D3(0);
        out.core[capsule.getUpAxis()] = capsule.getHalfHeight();
        out.margin = capsule.getRadius();
        return true;
    }
    default:
        return false;
    }
}

// Keeps the earlier of two ray parameters; negative ones are no entry.
void keep(double& best, double t) {
    if (t >= 0 && (best < 0 || t < best)) best = t;
}

// The ray o + t d, t in 0..1, through the box of half extents `half`: false
// when it misses; `axis` is the face it comes in by, -1 when it starts inside.
bool slab(const D3& o, const D3& d, const D3& half, double& enter, int& axis) {
    enter = 0;
    axis = -1;
    double leave = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (std::abs(o[i]) > half[i]) return false;
            continue;
        }
        double t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) enter = t1, axis = i;
        leave = std::min(leave, t2);
        if (enter > leave) return false;
    }
    return true;
}

// Where a ray starting outside first comes within r of c; negative when never.
double enter_ball(const D3& o, const D3& d, const D3& c, double r) {
    const D3 w = o - c;
    const double a = glm::dot(d, d), b = glm::dot(w, d), k = glm::dot(w, w) - r * r;
    const double disc = b * b - a * k;
    if (disc < 0) return -1;
    return (-b - std::sqrt(disc)) / a;
}

// The same for the segment a .. a + axis.
double enter_capsule(const D3& o, const D3& d, const D3& a, const D3& axis, double r) {
    double best = -1;
    keep(best, enter_ball(o, d, a, r));
    const double length2 = glm::dot(axis, axis);
    if (length2 == 0) return best;
    keep(best, enter_ball(o, d, a + axis, r));
    // The side: the ray and the start with their parts along the axis taken out.
    const D3 w = o - a;
    const double w_along = glm::dot(w, axis) / length2, d_along = glm::dot(d, axis) / length2;
    const D3 wp = w - axis * w_along, dp = d - axis * d_along;
    const double qa = glm::dot(dp, dp), qb = glm::dot(wp, dp), qk = glm::dot(wp, wp) - r * r;
    const double disc = qb * qb - qa * qk;
    if (qa > 0 && disc >= 0) {
        const double t = (-qb - std::sqrt(disc)) / qa;
        const double s = w_along + t * d_along;
        if (s >= 0 && s <= 1) keep(best, t);
    }
    return best;
}

// Where a ray starting outside the rounded box comes onto it; negative when never.
double enter_rounded(const D3& o, const D3& d, const Rounded& s) {
    const D3& h = s.core;
    const double m = s.margin;
    // The core grown by the margin on every side holds the shape: missing it
    // is a miss, and coming in by the flat middle of a face is the answer.
    double enter;
    int axis;
    if (!slab(o, d, h + D3(m), enter, axis)) return -1;
    if (axis >= 0) {
        const D3 p = o + d * enter;
        const int b = (axis + 1) % 3, c = (axis + 2) % 3;
        if (std::abs(p[b]) <= h[b] && std::abs(p[c]) <= h[c]) return enter;
    }
    // Else it comes in over an edge or a corner, if at all: the first of the
    // core grown along each axis alone and the capsules round its edges.
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        D3 grown = h;
        grown[i] += m;
        if (grown[(i + 1) % 3] == 0 || grown[(i + 2) % 3] == 0) continue;  // flat: inside the capsules
        int by;
        if (slab(o, d, grown, enter, by) && by >= 0) keep(best, enter);
    }
    const bool point = h.x == 0 && h.y == 0 && h.z == 0;
    for (int a = 0; a < 3; ++a) {
        if (h[a] == 0 && !(point && a == 0)) continue;  // the edges along it are corners of the others
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        for (int sb = 1; sb >= (h[b] == 0 ? 1 : -1); sb -= 2)
            for (int sc = 1; sc >= (h[c] == 0 ? 1 : -1); sc -= 2) {
                D3 start, along(0);
                start[a] = -h[a];
                start[b] = sb * h[b];
                start[c] = sc * h[c];
                along[a] = 2 * h[a];
                keep(best, enter_capsule(o, d, start, along, m));
            }
    }
    return best;
}

}  // namespace

bool ExactRay::answers(const btCollisionShape& shape) {
    if (convex_kind(shape.getShapeType())) return true;
    if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (!convex_kind(compound.getChildShape(i)->getShapeType())) return false;
    return true;
}

bool ExactRay::meet(const btCollisionShape& shape, const btTransform& where, Hit& hit) const {
    if (shape.getShapeType() == COMPOUND_SHAPE_PROXYTYPE)
        return meet_compound(static_cast<const btCompoundShape&>(shape), where, hit);
    return meet_convex(shape, where, hit);
}

bool ExactRay::meet_convex(const btCollisionShape& shape, const btTransform& where, Hit& hit) const {
    Rounded s;
    if (!rounded_of(shape, s)) return false;
    // The ray in the shape's frame.
    const btMatrix3x3& basis = where.getBasis();
    const D3 rel = wide(from_) - wide(where.getOrigin()), way = wide(to_) - wide(from_);
    D3 o(0), d(0);
    for (int i = 0; i < 3; ++i) {
        const D3 column(basis[0][i], basis[1][i], basis[2][i]);
        o[i] = glm::dot(column, rel);
        d[i] = glm::dot(column, way);
    }
    const double m2 = s.margin * s.margin;
    const D3 out0 = o - glm::clamp(o, -s.core, s.core);
    double t;
    D3 n;
    if (glm::dot(out0, out0) <= m2) {
        // It starts inside: met at once heading in from the margin, never from the core.
        if (glm::dot(out0, out0) == 0 || glm::dot(out0, d) >= 0) return false;
        t = 0;
        n = out0;
    } else {
        t = enter_rounded(o, d, s);
        if (t < 0 || t > 1) return false;
        const D3 p = o + d * t;
        n = p - glm::clamp(p, -s.core, s.core);
        if (!(glm::dot(n, d) < 0)) return false;  // it only touches
    }
    if (!(t < hit.fraction)) return false;
    n = glm::normalize(n);
    hit.fraction = static_cast<btScalar>(t);
    hit.normal = (basis * btVector3(btScalar(n.x), btScalar(n.y), btScalar(n.z))).normalized();
    hit.part = -1;
    return true;
}

bool ExactRay::meet_compound(const btCompoundShape& shape, const btTransform& where, Hit& hit) const {
    // The children in the order Bullet's ray test takes them (its tree walk),
    // so that ties go the same way.
    struct Children final : btDbvt::ICollide {
        const ExactRay& ray;
        const btCompoundShape& shape;
        const btTransform& where;
        Hit& hit;
        bool met = false;
        Children(const ExactRay& r, const btCompoundShape& s, const btTransform& w, Hit& h)
            : ray(r), shape(s), where(w), hit(h) {}
        void Process(const btDbvtNode* leaf) override { take(leaf->dataAsInt); }
        void take(int i) {
            if (!ray.meet_convex(*shape.getChildShape(i), where * shape.getChildTransform(i), hit)) return;
            hit.part = i;
            met = true;
        }
    } children(*this, shape, where, hit);
    const btDbvt* tree = shape.getDynamicAabbTree();
    if (tree && shape.getNumChildShapes() > 1) {  // one child has no ties: no walk needed
        const btVector3 local_from = (from_ - where.getOrigin()) * where.getBasis();
        const btVector3 local_to = (to_ - where.getOrigin()) * where.getBasis();
        btDbvt::rayTest(tree->m_root, local_from, local_to, children);
    } else {
        for (int i = 0; i < shape.getNumChildShapes(); ++i) children.take(i);
    }
    return children.met;
}

}  // namespace engine
