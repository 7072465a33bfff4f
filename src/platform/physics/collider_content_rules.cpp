// A box, sphere or capsule with no size (or at a zero scale) loads but never
// collides: say so where the content is written.
#include "platform/core/content_rules.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/sphere_collider.h"

namespace engine {
namespace {

template <const char* Field>
void check_shape(Collider& c, ContentProblems& problems) {
    ColliderShape shape;
    std::string why;
    if (!c.build_shape(c.game_object().transform().lossy_scale(), false, shape, why))
        problems.warn(Field, why + ": the collider will not collide");
}

constexpr char kSize[] = "size";
constexpr char kRadius[] = "radius";

}  // namespace

ENGINE_CONTENT_RULE(BoxCollider, check_shape<kSize>);
ENGINE_CONTENT_RULE(SphereCollider, check_shape<kRadius>);
ENGINE_CONTENT_RULE(CapsuleCollider, check_shape<kRadius>);

}  // namespace engine
