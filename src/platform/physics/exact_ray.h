#pragma once
// A ray met in closed form by the shapes Bullet's ray test would answer with
// its iterative convex cast: balls, capsules, boxes inside bodies, and bodies
// made of them. Bullet sees each as a core (a point, a segment or a box) grown
// by the shape's margin, so that is the surface met here. Answers agree with
// the cast's within its own slack (it stops up to 1 mm short of the surface)
// and where it gives up: it misses some rays that only graze a curve.
#include <btBulletDynamicsCommon.h>

namespace engine {

class ExactRay {
public:
    struct Hit {
        btScalar fraction = 1;      // of the way from `from` to `to`; a hit must be nearer
        btVector3 normal{0, 1, 0};  // world, unit
        int part = -1;              // the compound's child met; -1 for a plain shape
    };

    ExactRay(const btVector3& from, const btVector3& to) : from_(from), to_(to) {}

    // Whether `shape` (each child, for a compound) is met here.
    static bool answers(const btCollisionShape& shape);
    // Meets `shape` placed at `where`: true, with `hit` rewritten, when met
    // nearer than hit.fraction. A ray that starts within the margin and heads
    // inwards meets it at once; one from within the core meets nothing (both as
    // the cast without a penetration solver).
    bool meet(const btCollisionShape& shape, const btTransform& where, Hit& hit) const;

private:
    bool meet_convex(const btCollisionShape& shape, const btTransform& where, Hit& hit) const;
    bool meet_compound(const btCompoundShape& shape, const btTransform& where, Hit& hit) const;

    btVector3 from_, to_;
};

}  // namespace engine
