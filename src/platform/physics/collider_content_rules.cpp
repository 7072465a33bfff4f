// A box, sphere or capsule with no size (or at a zero scale) loads but never
// collides: say so where the content is written. A collider that reaches past
// the physics world would be left out when the level runs (a huge one once
// spoiled Bullet's broadphase): that is an error of the content.
#include "platform/core/content_rules.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/bullet_math.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/world_limits.h"

namespace engine {
namespace {

using world_limits::kRange;
using world_limits::number_text;
using world_limits::vec_text;

const std::string kLeftOut = "; the collider would be left out of the physics world";

std::string past_world() { return "past the physics world (" + number_text(kRange) + " m each way)"; }

// `size_field` names the field that sizes the shape (empty: the shape comes
// from elsewhere, and a shape that does not build is not this rule's to tell);
// `center_field` the one that sets it off from its object.
template <const char* SizeField, const char* CenterField>
void check_shape(Collider& c, ContentProblems& problems) {
    const Transform& t = c.transform();
    const Vec3 position = t.position();
    if (!world_limits::in_range(position)) {
        problems.error("", "the object's position " + vec_text(position) + " m is " + past_world() + kLeftOut);
        return;
    }
    const Vec3 scale = t.lossy_scale();
    ColliderShape shape;
    std::string why;
    if (!c.build_shape(scale, false, shape, why) || !shape.shape) {
        if (*SizeField) problems.warn(SizeField, why + ": the collider will not collide");
        return;
    }
    btVector3 lo, hi;
    shape.shape->getAabb(btTransform::getIdentity(), lo, hi);
    const Vec3 across = to_vec(hi - lo);
    if (!world_limits::in_range(across)) {
        problems.error(SizeField, "the shape spans " + vec_text(across) + " m at scale " + vec_text(scale) +
                                      ", " + past_world() + kLeftOut);
        return;
    }
    const Quat turn = shape.ignores_rotation ? kIdentity : t.rotation();
    shape.shape->getAabb(to_bt(position + turn * shape.offset, turn), lo, hi);
    if (!world_limits::in_range(to_vec(lo)) || !world_limits::in_range(to_vec(hi)))
        problems.error(CenterField, "its bounds " + vec_text(to_vec(lo)) + " to " + vec_text(to_vec(hi)) + " m reach " +
                                        past_world() + kLeftOut);
}

constexpr char kSize[] = "size";
constexpr char kRadius[] = "radius";
constexpr char kCenter[] = "center";
constexpr char kNone[] = "";

}  // namespace

ENGINE_CONTENT_RULE(BoxCollider, (check_shape<kSize, kCenter>));
ENGINE_CONTENT_RULE(SphereCollider, (check_shape<kRadius, kCenter>));
ENGINE_CONTENT_RULE(CapsuleCollider, (check_shape<kRadius, kCenter>));
ENGINE_CONTENT_RULE(MeshCollider, (check_shape<kNone, kNone>));
ENGINE_CONTENT_RULE(TerrainCollider, (check_shape<kNone, kNone>));

}  // namespace engine
