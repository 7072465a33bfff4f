#include <gtest/gtest.h>

#include "platform/core/math.h"
#include "support/expect_vec.h"

using namespace engine;

TEST(EulerAngles, AxesFollowTheGameConvention) {
    struct Case { Vec3 euler; Vec3 forward_after; };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}},    // yaw right turns forward to +x
        {{90, 0, 0}, {0, -1, 0}},   // pitch down turns forward to -y
        {{0, 0, 90}, {0, 0, 1}},    // roll keeps forward
    };
    for (const Case& c : cases) expect_near(euler_degrees(c.euler) * Vec3(0, 0, 1), c.forward_after);
    // Roll is applied first, then pitch, then yaw.
    expect_near(euler_degrees({0, 90, 90}) * Vec3(1, 0, 0), Vec3(0, 1, 0));
}

TEST(EulerAngles, RoundTrip) {
    for (Vec3 e : {Vec3(10, 20, 30), Vec3(350, 45, 5), Vec3(0, 270, 0)}) {
        expect_near(to_euler_degrees(euler_degrees(e)), e, 1e-2f);
    }
}

TEST(LookRotation, ForwardPointsAtTarget) {
    const Vec3 dir = glm::normalize(Vec3(1, 1, 1));
    expect_near(look_rotation(dir) * Vec3(0, 0, 1), dir);
    expect_near(look_rotation(Vec3(0, 0, 1)) * Vec3(0, 1, 0), Vec3(0, 1, 0));
}
